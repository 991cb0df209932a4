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
using tevo_test::TempFolder;

const std::string ok = tevo_test::html_header;
// Each failure header is the ordinary one with a Status line in front, so comparing the whole
// header checks the status and the rest together.
const std::string refused = "Status: 400 Bad Request\n" + ok;
const std::string failed = "Status: 500 Internal Server Error\n" + ok;
const std::string too_large = "Status: 413 Content Too Large\n" + ok;

const std::string closing = "<p>That's all for today.</p>\n";

// The calendar block of a page that has the Gregorian line alone. The value is placed in the
// markup unescaped, so pass plain text.
std::string gregorian_row(const std::string& value) {
    return "<details class=\"calendars\">\n<summary>Calendars</summary>\n<table>\n"
           "<tr><th scope=\"row\">Gregorian</th><td>" +
           value + "</td></tr>\n</table>\n</details>\n";
}

// One request and the page it must give. The last three fields have defaults, so the short rows of
// the table stop at the exit status.
struct PageCase {
    const char* name;
    std::vector<std::string> args;
    // Null leaves QUERY_STRING unset, while an empty text sets it to nothing. The table has a case
    // of each, and both show the day of the -f switch.
    const char* query; // null for none
    std::string header;
    std::string main; // the main element's content, or a fragment of it when `fragment`
    // The exit status of the program, not the HTTP status, which is checked as part of `header`. A
    // refused request and a server error both end with 1.
    int status;
    bool fragment = false;
    // Further variables, such as the length or the transfer encoding that a server announces for a
    // body.
    std::map<std::string, std::string> env = {};
    // With 0 no input file is prepared. The limit is 1 MiB: 1 << 20 = 1048576 bytes still give the
    // report, and one byte more gives status 413, with a declared length and with a chunked body
    // alike.
    std::size_t body = 0; // bytes of a request body on standard input
};

// Serves the long trace: its 600 "<" grow to 2400 characters once each is written as "&lt;", and
// the page must hold them whole.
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
    // The extra arguments go last, where a later -f wins over the first: the case that adds
    // "-f15062003" gets the report of 15 June.
    std::vector<std::string> args = {"-f14062003", "-l", "-c", "+cgr"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The query's date wins over the -f of gregorian(). Its years are astronomical, with a year 0, so
// -0043 is 44 BC. A year past 9999 needs a sign, sent as %2B because a bare plus in a query stands
// for a space. Arguments that match the words of a query without "=" are taken as made from it by
// the server and dropped; others, such as an extra -f beside the query "ages", are kept. Rows
// marked as fragments look for a part of the main element instead of comparing it whole.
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
    {"an empty pair", gregorian(), "date=2003-06-14&&ages", refused, "an empty pair", 1, true},
    {"a last \"&\" is no pair", gregorian(), "date=2004-02-29&", ok,
     gregorian_row("Sunday, February 29, AD 2004") + closing, 0},
    {"an unknown format", gregorian(), "format=xml", refused, "The key `format` takes html, json",
     1, true},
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
     too_large,
     "longer than the page reads",
     1,
     true,
     {{"CONTENT_LENGTH", "99999999999999999999999"}}},
    {"a body of its length",
     gregorian(),
     nullptr,
     ok,
     gregorian_row("Saturday, June 14, AD 2003") + closing,
     0,
     false,
     {{"CONTENT_LENGTH", "1048576"}},
     1 << 20},
    {"a body one byte too long",
     gregorian(),
     nullptr,
     too_large,
     "longer than the page reads (1 MiB)",
     1,
     true,
     {{"CONTENT_LENGTH", "1048577"}},
     (1 << 20) + 1},
    // Without a length a chunked body is read to the end of the input.
    {"a chunked body",
     gregorian(),
     nullptr,
     ok,
     gregorian_row("Saturday, June 14, AD 2003") + closing,
     0,
     false,
     {{"HTTP_TRANSFER_ENCODING", "chunked"}},
     1 << 20},
    {"a chunked body too long",
     gregorian(),
     nullptr,
     too_large,
     "longer than the page reads (1 MiB)",
     1,
     true,
     {{"HTTP_TRANSFER_ENCODING", "chunked"}},
     (1 << 20) + 1},
    {"a search word the page takes", gregorian({"ages"}), "ages", ok,
     gregorian_row("Saturday, June 14, AD 2003") + closing, 0},
};

// Googletest finds this function through the namespace of its argument, so it has to stay beside
// PageCase. Without it a failed case would be printed as raw bytes.
void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

// Empty, but TEST_P needs a fixture class that carries the parameter type.
class Page : public testing::TestWithParam<PageCase> {};

// Turns a table row into a run: arguments, then the gateway's variables, then the body as standard
// input. The header, the main element, the exit status and the end of the page are checked
// separately, so a failure tells which part differs.
TEST_P(Page, HasItsStatusAndContent) {
    const PageCase& c = GetParam();
    RunOptions options;
    options.args = c.args;
    options.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    if (c.query != nullptr) {
        options.env["QUERY_STRING"] = c.query;
    }
    // insert keeps entries that are already there, so a row cannot replace GATEWAY_INTERFACE or
    // QUERY_STRING through its `env`; the query belongs in `query`.
    options.env.insert(c.env.begin(), c.env.end());
    // Declared outside the condition so that the body file still exists while the program runs.
    const TempFolder folder;
    if (c.body > 0) {
        options.stdin_file = folder.path() + "/body";
        tevo_test::write_file(options.stdin_file, std::string(c.body, 'x'));
    }
    const RunResult result = run_tevo(options);
    EXPECT_EQ(page_header(result.out), c.header);
    if (c.fragment) {
        EXPECT_NE(page_main(result.out).find(c.main), std::string::npos) << result.out;
    } else {
        EXPECT_EQ(page_main(result.out), c.main);
    }
    EXPECT_EQ(result.status, c.status);
    // The last 8 bytes are "</html>" and its newline. A refusal or an error must also be a page
    // written to its end.
    EXPECT_EQ(result.out.substr(result.out.size() - 8), "</html>\n");
}

// The generator below makes a test name from each row's name.
INSTANTIATE_TEST_SUITE_P(Gateway, Page, testing::ValuesIn(page_cases),
                         [](const testing::TestParamInfo<PageCase>& info) {
                             std::string name = info.param.name;
                             // Test names may hold letters, digits and underscores, so "past 9999"
                             // becomes "past_9999". Names must still differ after this change,
                             // because googletest does not accept the same name twice in a suite.
                             for (char& c : name) {
                                 // isalnum is defined for the values of unsigned char and EOF, so
                                 // a char that may be negative has to be converted first.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// With +j the refusal of a body is JSON too, with its status.
TEST(PageBody, TooLargeAsJson) {
    RunOptions options;
    options.args = {"+j", "-f14062003"};
    // A chunked body announces no length, so its size shows only while it is read.
    options.env = {{"GATEWAY_INTERFACE", "CGI/1.1"}, {"HTTP_TRANSFER_ENCODING", "chunked"}};
    const TempFolder folder;
    options.stdin_file = folder.path() + "/body";
    // 3 MiB, well past the limit. The output below is compared whole, so the refusal must be the
    // one document, with no part of a report around it.
    tevo_test::write_file(options.stdin_file, std::string(3 << 20, 'x'));
    const RunResult result = run_tevo(options);
    EXPECT_EQ(result.out, "Status: 413 Content Too Large\n"
                          "Content-Type: application/json; charset=utf-8\n\n"
                          "{\"error\": \"The request body is longer than the page reads (1 "
                          "MiB)\"}\n");
    EXPECT_EQ(result.status, 1);
}

// A request with a query and no library folder or further variables. QUERY_STRING is set even for
// an empty query, unlike a table row whose query is null.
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
    // In the first case 2004 is a leap year, so the day before 1 March is 29 February. "Today"
    // drops the date and keeps the rest, and "The week ahead" changes ahead=2 to ahead=7 in its
    // place. Without a date in the query the links to other days add one. The first day has no
    // previous link and the last no next one, and the plus of a long year stays written as %2B.
    const struct {
        const char* query;
        std::string links;
    } cases[] = {
        {"date=2004-03-01&ahead=2&ages",
         "<a href=\"?date=2004-02-29&amp;ahead=2&amp;ages\" rel=\"prev\">Previous day</a>\n"
         "<a href=\"?ahead=2&amp;ages\">Today</a>\n"
         "<a href=\"?date=2004-03-02&amp;ahead=2&amp;ages\" rel=\"next\">Next day</a>\n"
         "<a href=\"?date=2004-03-01&amp;ahead=7&amp;ages\">The week ahead</a>\n"},
        {"", "<a href=\"?date=2003-06-13\" rel=\"prev\">Previous day</a>\n"
             "<a href=\"?\">Today</a>\n"
             "<a href=\"?date=2003-06-15\" rel=\"next\">Next day</a>\n"
             "<a href=\"?ahead=7\">The week ahead</a>\n"},
        {"date=-4712-01-01",
         "<a href=\"?\">Today</a>\n<a href=\"?date=-4712-01-02\" rel=\"next\">Next day</a>\n"
         "<a href=\"?date=-4712-01-01&amp;ahead=7\">The week ahead</a>\n"},
        {"date=%2B1465072-12-31",
         "<a href=\"?date=%2B1465072-12-30\" rel=\"prev\">Previous day</a>\n"
         "<a href=\"?\">Today</a>\n"
         "<a href=\"?date=%2B1465072-12-31&amp;ahead=7\">The week ahead</a>\n"},
    };
    for (const auto& c : cases) {
        // The -f switch sets the day for the empty query, which would otherwise follow the clock.
        const RunResult result = page({"-f14062003", "-l"}, c.query);
        // The search includes the nav element's opening and closing tags, so an extra link would
        // fail the test as a missing one does.
        EXPECT_NE(result.out.find("<nav aria-label=\"Days\">\n" + c.links + "</nav>\n"),
                  std::string::npos)
            << result.out;
    }
}

TEST(PageNavigation, TitleAndHeadingNameTheDay) {
    // No -f is given, so the day in the title and the heading can only come from the query.
    const std::string out = page({"-l"}, "date=2003-06-14").out;
    EXPECT_NE(out.find("<title>Saturday, June 14, AD 2003: tevo</title>"), std::string::npos);
    EXPECT_NE(out.find("<h1>Saturday, June 14, AD 2003</h1>"), std::string::npos);
    EXPECT_NE(out.find("<html lang=\"en\">"), std::string::npos);
}

// A page the server cannot take is a failed run, whatever the page said.
TEST(PageOutput, FailedWriteIsAnError) {
    // Two ways for standard output to fail. In both the run has to end with status 1 and a message
    // on standard error, the one place left to report it.
    for (const auto out : {RunOptions::Stdout::dev_full, RunOptions::Stdout::closed}) {
        RunOptions options;
        options.args = {"-f14062003", "-l"};
        options.env["GATEWAY_INTERFACE"] = "CGI/1.1";
        options.out = out;
        const RunResult result = run_tevo(options);
        // The enumerator is a scoped one and has no stream output of its own, hence the conversion
        // to a number.
        EXPECT_EQ(result.status, 1) << static_cast<int>(out);
        EXPECT_NE(result.err.find("tevo: "), std::string::npos) << result.err;
    }
}

// The JSON report under a gateway: its own content type, the same statuses.
TEST(PageJson, ReportAndRefusal) {
    RunResult result = page({"+j", "-f14062003", "-l", "-c", "+cgr"}, "date=2004-02-29");
    EXPECT_EQ(page_header(result.out), "Content-Type: application/json; charset=utf-8\n");
    // The two newlines are the end of the last header line and the blank line after it, so the
    // document must start right after the headers.
    EXPECT_NE(result.out.find("\n\n{\"date\": \"2004-02-29\""), std::string::npos) << result.out;
    EXPECT_EQ(result.status, 0);
    result = page({"+j", "-l"}, "when=now");
    // Compared whole: the refusal is a JSON object with the same status line that a page would
    // have.
    EXPECT_EQ(result.out,
              "Status: 400 Bad Request\n"
              "Content-Type: application/json; charset=utf-8\n\n"
              "{\"error\": \"The key `when` is unknown: the page takes date, ahead, ages "
              "and format\"}\n");
    EXPECT_EQ(result.status, 1);
    // The bad date stands in the script's own -f switch, not in the query, so the status is 500
    // and not 400.
    result = page({"+j", "-f29022003"}, "");
    EXPECT_TRUE(result.out.starts_with("Status: 500 Internal Server Error\n"
                                       "Content-Type: application/json; charset=utf-8\n\n"
                                       "{\"error\": \"invalid date:\\n day=29\\n"))
        << result.out;
    // An unknown switch under the gateway gives the usage screen as plain text, even with +j.
    result = page({"+j", "-x"}, "");
    EXPECT_TRUE(result.out.starts_with("Status: 500 Internal Server Error\n"
                                       "Content-Type: text/plain; charset=utf-8\n\n"
                                       "Quillon Vespertide"))
        << result.out;
}

// Event texts of any bytes make a page of valid UTF-8 without markup of theirs.
TEST(PageText, EventTextsAreValidText) {
    tevo_test::TempFolder folder;
    // The literals are split after \x01 and \x85 because a hexadecimal escape takes every hex
    // digit that follows; joined, the letters "B" and "E" would become part of the escape.
    tevo_test::write_file(folder.path() + "/odd.own", "B06141929 A\x01"
                                                      "B\xFF\xC3(\xED\xA0\x80 C\x7F D\xC2\x85"
                                                      "E <i>\n");
    RunOptions options;
    options.args = {"-f14062003", "-c", "odd.own"};
    options.cwd = folder.path();
    options.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    const std::string fffd = "\xEF\xBF\xBD";
    // The encoded surrogate gives three marks, one for each byte, and the "(" after the broken
    // \xC3 survives. The tag in the text comes out escaped and so does not become markup.
    EXPECT_EQ(page_main(run_tevo(options).out),
              "<h2>Happy Birthday to...</h2>\n<ul>\n<li>In 1929 A" + fffd + "B" + fffd + fffd +
                  "(" + fffd + fffd + fffd + " C" + fffd + " D" + fffd + fffd +
                  "E &lt;i&gt;</li>\n</ul>\n" + closing);
}

} // namespace

namespace {

// Like page(), with more variables and a folder to run in, which a test needs when it names its
// library files without a path. The gateway variable and the query are set first and insert does
// not replace them, so `env` can add to them but not change them.
RunResult page_with(const std::vector<std::string>& args, const char* query,
                    const std::map<std::string, std::string>& env, const std::string& cwd = "") {
    RunOptions options;
    options.args = args;
    options.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    options.env["QUERY_STRING"] = query;
    options.env.insert(env.begin(), env.end());
    options.cwd = cwd;
    return run_tevo(options);
}

// The value of the header `name` ("ETag"), empty when there is none.
std::string header_value(const std::string& out, const std::string& name) {
    // Searches the header block alone, so the same words in the body do not count. The name is
    // looked for as text anywhere in that block, so give it in full.
    const std::string headers = tevo_test::page_all_headers(out);
    const std::size_t at = headers.find(name + ": ");
    if (at == std::string::npos) {
        return "";
    }
    // Steps over the name, the colon and the space; the value runs to the end of its line.
    const std::size_t start = at + name.size() + 2;
    return headers.substr(start, headers.find('\n', start) - start);
}

// The form goes to a day without a script and keeps the pairs of the page.
TEST(PageNavigation, FormKeepsThePairs) {
    // The date is the visible field, so it is not repeated as a hidden one. "ahead" travels as a
    // hidden field, and "ages" as a box that is ticked because the query holds it.
    std::string out = page({"-f14062003", "-l"}, "date=2004-03-01&ahead=2&ages").out;
    EXPECT_NE(out.find("<form method=\"get\" class=\"go\">\n<label for=\"date\">Go to</label>\n"
                       "<input type=\"date\" id=\"date\" name=\"date\" required "
                       "value=\"2004-03-01\">\n"
                       "<input type=\"hidden\" name=\"ahead\" value=\"2\">\n"
                       "<label><input type=\"checkbox\" name=\"ages\" value=\"\" checked> "
                       "Ages</label>\n<button type=\"submit\">Show</button>\n</form>\n"),
              std::string::npos)
        << out;
    // A year a date field cannot hold leaves the field empty.
    out = page({"-l"}, "date=-0043-03-15").out;
    EXPECT_NE(out.find("name=\"date\" required>\n<label><input type=\"checkbox\" name=\"ages\" "
                       "value=\"\"> Ages</label>"),
              std::string::npos)
        << out;
}

TEST(PageHead, DescribesItselfAndHoldsItsIcon) {
    // The description names the day of the query, and the icon is a data address inside the page,
    // so it takes no second request.
    const std::string out = page({"-l"}, "date=2003-06-14").out;
    EXPECT_NE(out.find("<meta name=\"description\" content=\"The calendars, birthdays and "
                       "anniversaries of Saturday, June 14, AD 2003.\">\n"
                       "<link rel=\"icon\" href=\"data:image/svg+xml,"),
              std::string::npos)
        << out;
}

// The query's format chooses the body, over the script's switch.
TEST(PageJson, FormatInTheQuery) {
    // No +j is given, so the JSON comes from the query alone.
    RunResult result = page({"-f14062003", "-l", "-c", "+cgr"}, "date=2004-02-29&format=json");
    EXPECT_EQ(page_header(result.out), "Content-Type: application/json; charset=utf-8\n");
    EXPECT_NE(result.out.find("\n\n{\"date\": \"2004-02-29\""), std::string::npos) << result.out;
    // The format holds for the refusal too, although another pair of the same query is the one
    // refused. A day that does not exist in the query gives 400.
    result = page({"-l"}, "date=2003-02-29&format=json");
    EXPECT_EQ(result.out, "Status: 400 Bad Request\n"
                          "Content-Type: application/json; charset=utf-8\n\n"
                          "{\"error\": \"There is no day 2003-02-29 in the calendar\"}\n");
    // The other direction: format=html brings back the page although the script was given +j.
    result = page({"+j", "-f14062003", "-l", "-c", "+cgr"}, "format=html");
    EXPECT_EQ(page_header(result.out), tevo_test::html_header);
    EXPECT_EQ(page_main(result.out), gregorian_row("Saturday, June 14, AD 2003") + closing);
}

// Every report carries its validators; they stay for the same report and change
// with the day, the switches and a library file.
TEST(PageCache, ValidatorsFollowWhatTheReportIsMadeOf) {
    tevo_test::TempFolder folder;
    tevo_test::write_file(folder.path() + "/a.own", "B06141929 Otto\n");
    // The library file is named without a folder, so each request of this test has to run in the
    // temporary one.
    const std::vector<std::string> args = {"-c", "a.own"};
    // Each call is a full run of the program, so equal tags come from separate processes.
    const auto etag = [&](const std::vector<std::string>& a, const char* query) {
        return header_value(page_with(a, query, {}, folder.path()).out, "ETag");
    };
    const std::string first = etag(args, "date=2003-06-14");
    // 16 characters and the two quotes around them. The assertion also stops the test when the
    // header is missing and header_value returned an empty text, since front() needs at least one
    // character.
    ASSERT_EQ(first.size(), 18u) << first;
    EXPECT_EQ(first.front(), '"');
    EXPECT_EQ(first.back(), '"');
    EXPECT_EQ(etag(args, "date=2003-06-14"), first);
    // From here on each request differs from the first in one thing: the day, the ages, the
    // format, the script's switches and, last, the content of the library file.
    EXPECT_NE(etag(args, "date=2003-06-15"), first);
    EXPECT_NE(etag(args, "date=2003-06-14&ages"), first);
    EXPECT_NE(etag(args, "date=2003-06-14&format=json"), first);
    EXPECT_NE(etag({"+cgr", "a.own"}, "date=2003-06-14"), first);
    tevo_test::write_file(folder.path() + "/a.own", "B06141929 Otto\nB06141930 Anna\n");
    EXPECT_NE(etag(args, "date=2003-06-14"), first);

    const RunResult dated = page_with(args, "date=2003-06-14", {}, folder.path());
    // The query names its day, so the lifetime does not depend on the clock: 86400 seconds, a full
    // day.
    EXPECT_EQ(header_value(dated.out, "Cache-Control"), "public, max-age=86400");
    const std::string modified = header_value(dated.out, "Last-Modified");
    // The sample serves for its length alone: sizeof counts the closing zero as well, so 30 - 1 =
    // 29 characters.
    EXPECT_EQ(modified.size(), sizeof "Sun, 06 Nov 1994 08:49:37 GMT" - 1) << modified;
    EXPECT_TRUE(modified.ends_with(" GMT")) << modified;
    // The page of today stays fresh until midnight at most.
    const RunResult today = page_with(args, "", {{"TZ", "UTC"}}, folder.path());
    const std::string control = header_value(today.out, "Cache-Control");
    // The number is cut out by position below, so the prefix has to be right before it is parsed.
    ASSERT_TRUE(control.starts_with("public, max-age=")) << control;
    const long long age = std::stoll(control.substr(sizeof "public, max-age=" - 1));
    // The exact value depends on the moment of the run, so the test checks a range: at least one
    // second and at most one day.
    EXPECT_GE(age, 1);
    EXPECT_LE(age, 86400);
}

// A request whose copy still holds gets the header alone, status 304; one that
// asks for the header alone gets it with its status 200.
TEST(PageCache, ConditionalAndHeadRequests) {
    tevo_test::TempFolder folder;
    tevo_test::write_file(folder.path() + "/a.own", "B06141929 Otto\n");
    const std::vector<std::string> args = {"-f14062003", "a.own"};
    // The complete answer is fetched first, and its validators are then sent back as a browser
    // would send them.
    const RunResult full = page_with(args, "date=2003-06-14", {}, folder.path());
    const std::string etag = header_value(full.out, "ETag");
    const std::string modified = header_value(full.out, "Last-Modified");
    const std::string validators = tevo_test::page_cache_headers(full.out);
    ASSERT_FALSE(etag.empty());
    // The whole reply for a copy that still holds: the status, the validators of the full answer
    // and the blank line, with no content type and no body.
    const std::string not_modified = "Status: 304 Not Modified\n" + validators + "\n";
    // A tag matches within a list, with the weak mark W/ and as "*", but not when it is cut short.
    // A date at or after the last change holds. An earlier date, the older form with a full
    // weekday name and texts that are no date bring the full page. When both headers are sent the
    // tag alone decides, so a date that would hold does not help.
    const struct {
        std::map<std::string, std::string> env;
        bool holds;
    } cases[] = {
        {{{"HTTP_IF_NONE_MATCH", etag}}, true},
        {{{"HTTP_IF_NONE_MATCH", "\"x\", W/" + etag}}, true},
        {{{"HTTP_IF_NONE_MATCH", "*"}}, true},
        {{{"HTTP_IF_NONE_MATCH", "\"0000000000000000\""}}, false},
        {{{"HTTP_IF_NONE_MATCH", etag.substr(0, 10)}}, false},
        // If-None-Match decides when both are sent.
        {{{"HTTP_IF_NONE_MATCH", "\"x\""}, {"HTTP_IF_MODIFIED_SINCE", modified}}, false},
        {{{"HTTP_IF_MODIFIED_SINCE", modified}}, true},
        {{{"HTTP_IF_MODIFIED_SINCE", "Fri, 31 Dec 9999 23:59:59 GMT"}}, true},
        {{{"HTTP_IF_MODIFIED_SINCE", "Thu, 01 Jan 1970 00:00:00 GMT"}}, false},
        {{{"HTTP_IF_MODIFIED_SINCE", "Sunday, 06-Nov-94 08:49:37 GMT"}}, false},
        {{{"HTTP_IF_MODIFIED_SINCE", "yesterday"}}, false},
        {{{"HTTP_IF_MODIFIED_SINCE", ""}}, false},
        // Only a request that reads is answered from its copy.
        {{{"HTTP_IF_NONE_MATCH", etag}, {"REQUEST_METHOD", "POST"}}, false},
    };
    for (const auto& c : cases) {
        // The map is sorted by name, so in the row with both headers the trace shows the value of
        // If-None-Match.
        SCOPED_TRACE(c.env.begin()->second);
        const RunResult result = page_with(args, "date=2003-06-14", c.env, folder.path());
        EXPECT_EQ(result.status, 0);
        if (c.holds) {
            EXPECT_EQ(result.out, not_modified);
        } else {
            // When the copy does not hold, the main element must be that of the first answer, not
            // merely something other than a 304.
            EXPECT_EQ(page_main(result.out), page_main(full.out));
        }
    }
    const RunResult head =
        page_with(args, "date=2003-06-14", {{"REQUEST_METHOD", "HEAD"}}, folder.path());
    // A HEAD request gets the same header block as the full answer, validators among them, and
    // ends at the blank line.
    EXPECT_EQ(head.out, tevo_test::page_all_headers(full.out) + "\n");
    // A refusal and an error carry no validators.
    for (const char* query : {"date=2003-02-29", "ahead=x"}) {
        EXPECT_EQ(tevo_test::page_cache_headers(page_with(args, query, {}, folder.path()).out), "")
            << query;
    }
    EXPECT_EQ(tevo_test::page_cache_headers(page({"-f29022003"}, "").out), "");
}

} // namespace

namespace {

// The feed under a gateway: its own content type, its errors in plain text.
TEST(PageFeed, CalendarAndRefusals) {
    tevo_test::TempFolder folder;
    // The comma in the text is there to show that the feed escapes it.
    tevo_test::write_file(folder.path() + "/a.own", "B06141929 Otto, the eldest\n");
    RunResult result = page_with({"a.own"}, "date=2003-06-14&format=ics", {}, folder.path());
    EXPECT_EQ(page_header(result.out), "Content-Type: text/calendar; charset=utf-8\n");
    EXPECT_NE(tevo_test::page_cache_headers(result.out), "");
    // The header lines end in a plain newline and the feed's own lines in CRLF, and this search
    // spans the border between the two.
    EXPECT_NE(result.out.find("\n\nBEGIN:VCALENDAR\r\n"), std::string::npos) << result.out;
    // DTEND is the first day after the event, so a birthday on 14 June ends on the 15th.
    EXPECT_NE(result.out.find("DTSTART;VALUE=DATE:20030614\r\nDTEND;VALUE=DATE:20030615\r\n"
                              "SUMMARY:Otto\\, the eldest\r\nCATEGORIES:birthday\r\n"),
              std::string::npos)
        << result.out;
    EXPECT_TRUE(result.out.ends_with("END:VCALENDAR\r\n"));
    EXPECT_EQ(result.status, 0);
    // The year limit covers the days ahead as well: 9999-12-31 can be shown itself, but with
    // ahead=1 the feed would reach into the year 10000. The first case is refused for its date,
    // before the years matter.
    const struct {
        const char* query;
        const char* message;
    } refusals[] = {
        {"date=2003-02-29&format=ics", "There is no day 2003-02-29 in the calendar\n"},
        {"date=0000-12-31&format=ics", "An iCalendar feed shows the years 1 to 9999 only\n"},
        {"date=9999-12-31&ahead=1&format=ics",
         "An iCalendar feed shows the years 1 to 9999 only\n"},
    };
    for (const auto& c : refusals) {
        result = page_with({"a.own"}, c.query, {}, folder.path());
        // Even with format=ics the refusal is plain text, with the message as its whole body.
        EXPECT_EQ(result.out, "Status: 400 Bad Request\n"
                              "Content-Type: text/plain; charset=utf-8\n\n" +
                                  std::string(c.message))
            << c.query;
        EXPECT_EQ(result.status, 1);
    }
    // The feed is chosen by the script's switch here, and so is the bad date, which makes it a
    // server error with status 500.
    result = page_with({"+ics", "-f29022003"}, "", {}, folder.path());
    EXPECT_TRUE(result.out.starts_with("Status: 500 Internal Server Error\n"
                                       "Content-Type: text/plain; charset=utf-8\n\n"
                                       "invalid date:\n day=29\n"))
        << result.out;
}

} // namespace

namespace {

// The page links its own feed, and offers the feed of the days from today at the
// server's address, when the server gives one of the plain form.
TEST(PageFeed, PageLinksItsFeeds) {
    const std::vector<std::string> args = {"-f14062003", "-l"};
    // The link to the page's own feed repeats the pairs of the query and adds the format, so it
    // covers the same days with the same ages.
    std::string out = page(args, "date=2003-06-14&ahead=2&ages").out;
    EXPECT_NE(out.find("<link rel=\"alternate\" type=\"text/calendar\" title=\"These events as "
                       "a calendar feed\" href=\"?date=2003-06-14&amp;ahead=2&amp;ages&amp;"
                       "format=ics\">\n"),
              std::string::npos)
        << out;
    // A host and an absolute script path of plain characters make a full webcal address, with or
    // without a port. Otherwise the link falls back to the bare query, as with markup in the host,
    // a space in the path, a path without its first slash, or no host. The address holds ahead=30
    // and no date, so the subscription moves on with the current day.
    const struct {
        const char* host;
        const char* script;
        std::string address;
    } cases[] = {
        {"example.org", "/cgi-bin/tevo.cgi",
         "webcal://example.org/cgi-bin/tevo.cgi?ahead=30&amp;ages&amp;format=ics"},
        {"[::1]:8080", "/t.cgi", "webcal://[::1]:8080/t.cgi?ahead=30&amp;ages&amp;format=ics"},
        {"evil.org\"><script>", "/t.cgi", "?ahead=30&amp;ages&amp;format=ics"},
        {"example.org", "/a b.cgi", "?ahead=30&amp;ages&amp;format=ics"},
        {"example.org", "t.cgi", "?ahead=30&amp;ages&amp;format=ics"},
        {"", "/t.cgi", "?ahead=30&amp;ages&amp;format=ics"},
    };
    for (const auto& c : cases) {
        // The "ages" of the query is carried into the address, which is why it stands in each
        // expected link.
        out = page_with(args, "ages", {{"HTTP_HOST", c.host}, {"SCRIPT_NAME", c.script}}).out;
        EXPECT_NE(out.find("<p class=\"feed\"><a href=\"" + c.address + "\">Subscribe</a>"),
                  std::string::npos)
            << c.host << c.script << out;
    }
    // The address belongs to the page, and of its validators.
    const auto etag = [&](const char* host) {
        // The two requests differ in the host alone. Since the subscribe link contains the host,
        // the pages differ, and one tag for both would let a copy with the wrong address be kept.
        return header_value(
            page_with(args, "date=2003-06-14", {{"HTTP_HOST", host}, {"SCRIPT_NAME", "/t.cgi"}})
                .out,
            "ETag");
    };
    EXPECT_NE(etag("a.example"), etag("b.example"));
}

} // namespace

namespace {

// A page of the user's own events alone marks none of them.
TEST(PageOwnEvents, NoMarksWithoutTheAlmanac) {
    // The file is given by its full path through -lib:, so this run needs no working folder.
    tevo_test::TempFolder own;
    tevo_test::write_file(own.path() + "/family.own", "B06141929 Otto\n");
    const std::string main =
        page_main(page({"-f14062003", "-c", "-lib:" + own.path() + "/family.own"}, "").out);
    // The main element is compared whole, so a mark on the entry or a legend for it would fail the
    // test.
    EXPECT_EQ(main,
              "<h2>Happy Birthday to...</h2>\n<ul>\n<li>In 1929 Otto</li>\n</ul>\n" + closing);
}

} // namespace
