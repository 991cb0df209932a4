// The page under a gateway interface, end to end: its frame, the query string,
// the statuses, and what the page escapes.
#include "page_sections.h"
#include "run_tevo.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using tevo_test::page_header;
using tevo_test::page_main;
using tevo_test::run_tevo;
using tevo_test::RunOptions;
using tevo_test::RunResult;

const std::string ok = tevo_test::html_header;
const std::string refused = "Status: 400 Bad Request\n" + ok;
const std::string failed = "Status: 500 Internal Server Error\n" + ok;

const std::string closing = "<p>That's all for today.</p>\n";

std::string gregorian_row(const std::string& value) {
    return "<table>\n<tr><th scope=\"row\">Gregorian</th><td>" + value + "</td></tr>\n</table>\n";
}

struct PageCase {
    const char* name;
    std::vector<std::string> args;
    const char* query; // null for none
    std::string header;
    std::string main; // the main element's content, or a fragment of it when `fragment`
    int status;
    bool fragment = false;
    std::map<std::string, std::string> env = {};
};

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Only the Gregorian line, no library stage, on 14 June 2003 unless the query
// says otherwise.
std::vector<std::string> gregorian(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"-f14062003", "-l", "-c", "+cgr"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const PageCase page_cases[] = {
    {"the report", gregorian(), nullptr, ok, gregorian_row("Saturday, June 14, AD 2003") + closing,
     0},
    {"no calendar line, no table", {"-c", "-l"}, nullptr, ok, closing, 0},
    {"an empty query", gregorian(), "", ok, gregorian_row("Saturday, June 14, AD 2003") + closing,
     0},
    {"the query chooses the day", gregorian(), "date=2004-02-29", ok,
     gregorian_row("Sunday, February 29, AD 2004") + closing, 0},
    {"percent escapes", gregorian(), "da%74e=2004%2D02%2D29", ok,
     gregorian_row("Sunday, February 29, AD 2004") + closing, 0},
    {"an astronomical year", gregorian(), "date=-0043-03-15", ok,
     gregorian_row("Friday, March 15, 44 BC") + closing, 0},
    {"past 9999", gregorian(), "date=%2B10000-01-01", ok,
     gregorian_row("Saturday, January 1, AD 10000") + closing, 0},
    // Refused requests.
    {"an unknown key", gregorian(), "day=14", refused, "The key `day` is unknown", 1, true},
    {"a key twice", gregorian(), "date=2003-06-14&date=2003-06-15", refused,
     "The key `date` is given twice", 1, true},
    {"a malformed date", gregorian(), "date=14.06.2003", refused,
     "The date `14.06.2003` is malformed", 1, true},
    {"a year not written as ISO writes it", gregorian(), "date=02003-06-14", refused, "malformed",
     1, true},
    {"no such day", gregorian(), "date=2003-02-29", refused, "There is no day 2003-02-29", 1, true},
    {"before the first day", gregorian(), "date=-4713-12-31", refused,
     "outside the dates shown, -4712-01-01 to +1465072-12-31", 1, true},
    {"after the last day", gregorian(), "date=%2B1465073-01-01", refused, "outside the dates", 1,
     true},
    {"a date without a value", gregorian(), "date", refused, "needs a value", 1, true},
    {"ages with a value", gregorian(), "ages=1", refused, "takes no value", 1, true},
    {"too many days ahead", gregorian(), "ahead=367", refused, "from 0 to 366", 1, true},
    {"a leading zero", gregorian(), "ahead=07", refused, "not `07`", 1, true},
    {"an empty pair", gregorian(), "date=2003-06-14&", refused, "an empty pair", 1, true},
    {"a bad escape", gregorian(), "date=2003-06-1%4", refused, "two hexadecimal digits", 1, true},
    {"markup in the query is quoted escaped", gregorian(), "<b>=1", refused,
     "The key `&lt;b&gt;` is unknown", 1, true},
    // The screens and the errors.
    {"the help screen",
     {"-h"},
     nullptr,
     ok,
     "<h1>tevo</h1>\n<pre>Quillon Vespertide version 1.20pre1",
     0,
     true},
    {"the usage screen of a bad wrapper",
     {"-x"},
     nullptr,
     failed,
     "<h1>Server error</h1>\n<p>The server runs tevo with arguments it does not take",
     1,
     true},
    {"a fatal error",
     {"-f29022003"},
     nullptr,
     failed,
     "<pre>invalid date:\n day=29\n month=2\n year=2003\n",
     1,
     true},
    {"the debug trace is escaped",
     {"-c", "-l", "+d", "-f14062003<x>"},
     nullptr,
     ok,
     "<p class=\"debug\">debug: f.opt = `-f14062003&lt;x&gt;`</p>\n",
     0,
     true},
    {"a long trace is whole",
     {"-c", "-l", "+d", "-f14062003" + std::string(600, '<')},
     nullptr,
     ok,
     "debug: f.opt = `-f14062003" + repeated("&lt;", 600) + "`</p>",
     0,
     true},
    {"the pattern trace is escaped",
     {"-c", "-l", "+d", "-lib:<b>*.own"},
     nullptr,
     ok,
     "<p class=\"debug\">debug: searched pattern `&lt;b&gt;*.own`: 0 library files</p>\n",
     0,
     true},
    // A server that follows the search-string rule makes arguments of a query
    // without "=", decoded, and Apache escapes them for a shell: the program
    // takes none of them.
    {"arguments made of a search-string query",
     gregorian({"+d", "-f<img", "src=x", "onerror=alert(1)>"}),
     "%2Bd+-f%3Cimg+src%3Dx+onerror%3Dalert(1)%3E", refused, "is unknown", 1, true},
    {"arguments Apache made of a search-string query",
     gregorian({"+d", "-f\\<img", "src=x", "onerror=alert\\(1\\)\\>"}),
     "%2Bd+-f%3Cimg+src%3Dx+onerror%3Dalert(1)%3E", refused, "is unknown", 1, true},
    // A wrapper that hands over none keeps all its own arguments.
    {"a search word, no arguments made of it", gregorian({"-f15062003"}), "ages", ok,
     gregorian_row("Sunday, June 15, AD 2003") + closing, 0},
    // A request body is read and passed over.
    {"a request body",
     gregorian(),
     nullptr,
     ok,
     gregorian_row("Saturday, June 14, AD 2003") + closing,
     0,
     false,
     {{"CONTENT_LENGTH", "12"}}},
    {"a malformed body length",
     gregorian(),
     nullptr,
     refused,
     "CONTENT_LENGTH is no number",
     1,
     true,
     {{"CONTENT_LENGTH", "12 "}}},
    {"a body too long",
     gregorian(),
     nullptr,
     refused,
     "longer than the page reads",
     1,
     true,
     {{"CONTENT_LENGTH", "99999999999999999999999"}}},
    {"a search word the page takes", gregorian({"ages"}), "ages", ok,
     gregorian_row("Saturday, June 14, AD 2003") + closing, 0},
};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

class Page : public testing::TestWithParam<PageCase> {};

TEST_P(Page, HasItsStatusAndContent) {
    const PageCase& c = GetParam();
    RunOptions options;
    options.args = c.args;
    options.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    if (c.query != nullptr) {
        options.env["QUERY_STRING"] = c.query;
    }
    options.env.insert(c.env.begin(), c.env.end());
    const RunResult result = run_tevo(options);
    EXPECT_EQ(page_header(result.out), c.header);
    if (c.fragment) {
        EXPECT_NE(page_main(result.out).find(c.main), std::string::npos) << result.out;
    } else {
        EXPECT_EQ(page_main(result.out), c.main);
    }
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out.substr(result.out.size() - 8), "</html>\n");
}

INSTANTIATE_TEST_SUITE_P(Gateway, Page, testing::ValuesIn(page_cases),
                         [](const testing::TestParamInfo<PageCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

RunResult page(const std::vector<std::string>& args, const char* query) {
    RunOptions options;
    options.args = args;
    options.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    options.env["QUERY_STRING"] = query;
    return run_tevo(options);
}

// The links lead to the day before, the day shown without a query and the day
// after, keeping the other pairs; none past the first and the last day shown.
TEST(PageNavigation, LinksCarryTheOtherPairs) {
    const struct {
        const char* query;
        std::string links;
    } cases[] = {
        {"date=2004-03-01&ahead=2&ages",
         "<a href=\"?date=2004-02-29&amp;ahead=2&amp;ages\" rel=\"prev\">Previous day</a>\n"
         "<a href=\"?ahead=2&amp;ages\">Today</a>\n"
         "<a href=\"?date=2004-03-02&amp;ahead=2&amp;ages\" rel=\"next\">Next day</a>\n"},
        {"", "<a href=\"?date=2003-06-13\" rel=\"prev\">Previous day</a>\n"
             "<a href=\"?\">Today</a>\n"
             "<a href=\"?date=2003-06-15\" rel=\"next\">Next day</a>\n"},
        {"date=-4712-01-01",
         "<a href=\"?\">Today</a>\n<a href=\"?date=-4712-01-02\" rel=\"next\">Next day</a>\n"},
        {"date=%2B1465072-12-31",
         "<a href=\"?date=%2B1465072-12-30\" rel=\"prev\">Previous day</a>\n"
         "<a href=\"?\">Today</a>\n"},
    };
    for (const auto& c : cases) {
        const RunResult result = page({"-f14062003", "-l"}, c.query);
        EXPECT_NE(result.out.find("<nav aria-label=\"Days\">\n" + c.links + "</nav>\n"),
                  std::string::npos)
            << result.out;
    }
}

TEST(PageNavigation, TitleAndHeadingNameTheDay) {
    const std::string out = page({"-l"}, "date=2003-06-14").out;
    EXPECT_NE(out.find("<title>Saturday, June 14, AD 2003: tevo</title>"), std::string::npos);
    EXPECT_NE(out.find("<h1>Saturday, June 14, AD 2003</h1>"), std::string::npos);
    EXPECT_NE(out.find("<html lang=\"en\">"), std::string::npos);
}

// A page the server cannot take is a failed run, whatever the page said.
TEST(PageOutput, FailedWriteIsAnError) {
    for (const auto out : {RunOptions::Stdout::dev_full, RunOptions::Stdout::closed}) {
        RunOptions options;
        options.args = {"-f14062003", "-l"};
        options.env["GATEWAY_INTERFACE"] = "CGI/1.1";
        options.out = out;
        const RunResult result = run_tevo(options);
        EXPECT_EQ(result.status, 1) << static_cast<int>(out);
        EXPECT_NE(result.err.find("tevo: "), std::string::npos) << result.err;
    }
}

// The JSON report under a gateway: its own content type, the same statuses.
TEST(PageJson, ReportAndRefusal) {
    RunResult result = page({"+j", "-f14062003", "-l", "-c", "+cgr"}, "date=2004-02-29");
    EXPECT_EQ(page_header(result.out), "Content-Type: application/json; charset=utf-8\n");
    EXPECT_NE(result.out.find("\n\n{\"date\": \"2004-02-29\""), std::string::npos) << result.out;
    EXPECT_EQ(result.status, 0);
    result = page({"+j", "-l"}, "when=now");
    EXPECT_EQ(result.out, "Status: 400 Bad Request\n"
                          "Content-Type: application/json; charset=utf-8\n\n"
                          "{\"error\": \"The key `when` is unknown: the page takes date, ahead and "
                          "ages\"}\n");
    EXPECT_EQ(result.status, 1);
    result = page({"+j", "-f29022003"}, "");
    EXPECT_TRUE(result.out.starts_with("Status: 500 Internal Server Error\n"
                                       "Content-Type: application/json; charset=utf-8\n\n"
                                       "{\"error\": \"invalid date:\\n day=29\\n"))
        << result.out;
    result = page({"+j", "-x"}, "");
    EXPECT_TRUE(result.out.starts_with("Status: 500 Internal Server Error\n"
                                       "Content-Type: text/plain; charset=utf-8\n\n"
                                       "Quillon Vespertide"))
        << result.out;
}

// Event texts of any bytes make a page of valid UTF-8 without markup of theirs.
TEST(PageText, EventTextsAreValidText) {
    tevo_test::TempFolder folder;
    tevo_test::write_file(folder.path() + "/odd.own", "B06141929 A\x01"
                                                      "B\xFF\xC3(\xED\xA0\x80 C\x7F D\xC2\x85"
                                                      "E <i>\n");
    RunOptions options;
    options.args = {"-f14062003", "-c", "odd.own"};
    options.cwd = folder.path();
    options.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(page_main(run_tevo(options).out),
              "<h2>Happy Birthday to...</h2>\n<ul>\n<li>In 1929 A" + fffd + "B" + fffd + fffd +
                  "(" + fffd + fffd + fffd + " C" + fffd + " D" + fffd + fffd +
                  "E &lt;i&gt;</li>\n</ul>\n" + closing);
}

} // namespace
