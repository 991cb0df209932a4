// The complete calendar report of a few days, in text and as an HTML page.
#include "page_sections.h"
#include "run_tevo.h"

#include <gtest/gtest.h>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;

// One day with the lines expected for it. The same entry feeds text_report and html_report, so
// both forms of the report are held to the same values; a calendar that shows nothing that day is
// simply missing from the list.
struct ReportCase {
    const char* date;
    // Label and value of each line, in order.
    std::vector<std::pair<std::string, std::string>> lines;
};

// The dates are written as -f takes them: day, month, then the year with its sign, so "0101-4713"
// is 1 January 4713 BC. The days lie in different centuries on purpose of the arithmetic: the
// Julian date is 11 days behind in 1792, 13 days in 2000 and 2003, and 14 days in 2100, as June 23
// against June 9 shows.
const ReportCase report_cases[] = {
    {"14062003",
     {{"French Republican", "Quartidi, Prairial 24, 211"},
      {"Great Undergrond Empire", "Star Day, Jam 14, 976"},
      {"Gregorian", "Saturday, June 14, AD 2003"},
      {"Hebrew", "Sivan 14, AM 5763"},
      {"Julian", "June 1, 2003"},
      {"JDN", "2,452,805"},
      {"Mayan", "12.19.10.6.2, 10 Ik, 10 Zotz"},
      {"Moon", "full"},
      {"Shire", "Meresdei 23 Forelithe 7467"}}},
    {"01012000",
     {{"French Republican", "Nonidi, Nivose 9, 208"},
      {"Great Undergrond Empire", "Star Day, Estuary 1, 973"},
      {"Gregorian", "Saturday, January 1, AD 2000"},
      {"Hebrew", "Tevet 23, AM 5760"},
      {"Julian", "December 19, 1999"},
      {"JDN", "2,451,545"},
      {"Mayan", "12.19.6.15.2, 11 Ik, 10 Kankin"},
      {"Moon", "waning crescent"},
      {"Shire", "Monendei 9 Afteryule 7464"}}},
    // Before the French Republican calendar its line is left out.
    {"21091792",
     {{"Great Undergrond Empire", "Frob Day, Suspendur 21, 765"},
      {"Gregorian", "Friday, September 21, AD 1792"},
      {"Hebrew", "Tishri 5, AM 5553"},
      {"Julian", "September 10, 1792"},
      {"JDN", "2,375,839"},
      {"Mayan", "12.8.16.9.16, 4 Cib, 19 Xul"},
      {"Moon", "first quarter"},
      {"Shire", "Meresdei 29 Halimath 7256"}}},
    // The first supported day: the Hebrew calendar has not begun.
    {"0101-4713",
     {{"Great Undergrond Empire", "Birthday, Estuary 1, 5740"},
      {"Gregorian", "Thursday, January 1, 4713 BC"},
      {"Hebrew", " 0, AM 0"},
      {"Julian", "February 8, -4713"},
      {"JDN", "38"},
      {"Mayan", "8.18.17.1.15, 5 Men, 3 Xul"},
      {"Moon", "new"},
      {"Shire", "Trewesdei 10 Afteryule 752"}}},
    {"23062100",
     {{"French Republican", "Duodi, Messidor 2, 308"},
      {"Great Undergrond Empire", "Wands Day, Jam 23, 1073"},
      {"Gregorian", "Wednesday, June 23, AD 2100"},
      {"Hebrew", "Sivan 16, AM 5860"},
      {"Julian", "June 9, 2100"},
      {"JDN", "2,488,243"},
      {"Mayan", "13.4.8.14.0, 10 Ahau, 3 Xul"},
      {"Moon", "full"},
      {"Shire", "Overlithe 7564"}}},
};

// The text report has a label column of 15 characters, which these two names, of 17 and 23
// characters, do not fit. The other labels pass through unchanged. The page has no such limit and
// keeps the full names.
std::string short_label(const std::string& label) {
    if (label == "French Republican") {
        return "French Rep.";
    }
    if (label == "Great Undergrond Empire") {
        return "Great Under.";
    }
    return label;
}

// Builds the expected text from the table entry: one padded line for each calendar, then a blank
// line and the closing line.
std::string text_report(const ReportCase& c) {
    std::string out;
    for (const auto& [label, value] : c.lines) {
        std::string column = short_label(label);
        // Pads the label to the column, so "Moon" gets 11 spaces. resize would also cut a longer
        // label, which is why short_label has to come first.
        column.resize(15, ' ');
        out += column + value + "\n";
    }
    return out + "\nThat's all for today.\n";
}

// What the page's main element holds.
std::string html_report(const ReportCase& c) {
    // The values go into the markup as they are, without escaping, so a table entry must not hold
    // characters that HTML reserves.
    std::string out = "<details class=\"calendars\">\n<summary>Calendars</summary>\n<table>\n";
    for (const auto& [label, value] : c.lines) {
        out += "<tr><th scope=\"row\">" + label + "</th><td>" + value + "</td></tr>\n";
    }
    return out + "</table>\n</details>\n<p>That's all for today.</p>\n";
}

// Neither -c nor a +c switch is given, so this is the report with its default lines; -l keeps the
// library events out of it.
TEST(FullReport, TextAndHtml) {
    for (const ReportCase& c : report_cases) {
        RunOptions options;
        options.args = {"-l", std::string("-f") + c.date};
        auto result = run_tevo(options);
        EXPECT_EQ(result.out, text_report(c)) << c.date;
        EXPECT_EQ(result.status, 0);

        // The arguments stay the same for the second run. The gateway variable alone turns the
        // text into a page.
        options.env["GATEWAY_INTERFACE"] = "CGI/1.1";
        result = run_tevo(options);
        EXPECT_EQ(tevo_test::page_header(result.out), tevo_test::html_header) << c.date;
        EXPECT_EQ(tevo_test::page_main(result.out), html_report(c)) << c.date;
        EXPECT_EQ(result.status, 0);
    }
}

// Each line has its own switch, and the order stays fixed whatever the order of
// the switches.
TEST(FullReport, EachLineHasItsSwitch) {
    // The entries stand in the order of the report. The last check of this test picks its lines by
    // index, so a new entry in the middle shifts the numbers used there.
    const struct {
        const char* on;
        const char* line;
    } switches[] = {
        {"+cf", "French Rep.    Quartidi, Prairial 24, 211\n"},
        {"+cgu", "Great Under.   Star Day, Jam 14, 976\n"},
        {"+cgr", "Gregorian      Saturday, June 14, AD 2003\n"},
        {"+cje", "Hebrew         Sivan 14, AM 5763\n"},
        {"+cju", "Julian         June 1, 2003\n"},
        {"+cjd", "JDN            2,452,805\n"},
        {"+cma", "Mayan          12.19.10.6.2, 10 Ik, 10 Zotz\n"},
        {"+cmo", "Moon           full\n"},
        {"+cs", "Shire          Meresdei 23 Forelithe 7467\n"},
    };
    for (const auto& s : switches) {
        RunOptions options;
        // -c first turns the calendar lines off, then the switch after it brings back a single
        // one. The output must be that line and the closing, which also shows that no other line
        // came on.
        options.args = {"-l", "-f14062003", "-c", s.on};
        EXPECT_EQ(run_tevo(options).out, std::string(s.line) + "\nThat's all for today.\n");
    }
    RunOptions options;
    // The switches ask for Shire, French Republican and Moon. The report gives indexes 0, 7 and 8
    // of the table: French Republican, Moon, Shire.
    options.args = {"-l", "-f14062003", "-c", "+cs", "+cf", "+cmo"};
    EXPECT_EQ(run_tevo(options).out, std::string(switches[0].line) + switches[7].line +
                                         switches[8].line + "\nThat's all for today.\n");
}

// With only the French Republican line on before its calendar begins, the page
// has no table: one without rows would be invalid.
TEST(FullReport, EmptyFrenchTable) {
    RunOptions options;
    // 21 September 1792 is the day before the French Republican calendar starts, so the one line
    // switched on has nothing to say.
    options.args = {"-l", "-f21091792", "-c", "+cf"};
    EXPECT_EQ(run_tevo(options).out, "\nThat's all for today.\n");
    options.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    EXPECT_EQ(tevo_test::page_main(run_tevo(options).out), "<p>That's all for today.</p>\n");
}

} // namespace
