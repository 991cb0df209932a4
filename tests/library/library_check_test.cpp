// The check of library files: a table of lines and what the check says of each,
// the date order of a whole file, address books, and files it cannot read.
#include "library/library_check.h"

#include "run_tevo.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The file is written anew for each call, and its folder lives until the return, so it is there
// for the whole check. The suffix of the name matters: the address book test passes one in .vcf to
// have its lines read as cards.
FileCheck check_text(const std::string& text, const std::string& name = "/family.own",
                     std::span<const LineForm> more_forms = {}) {
    const tevo_test::TempFolder folder;
    const std::string path = folder.path() + name;
    tevo_test::write_file(path, text);
    return check_library_file(path.c_str(), more_forms);
}

// The line is a std::string, because one case holds a NUL byte and gives its length, 16,
// explicitly. The reason needs to be only the beginning of what the check says; an empty one
// stands for a line without a problem.
struct LineCase {
    std::string line; // one line, with its line feed
    const char* reason;
};

TEST(LibraryCheck, TableOfLines) {
    // The columns are the kind, MMDD, four for the year, one for the day of the week, then the
    // text. "B0103 1958 Mum" is one column off: its year reads " 195", its day of the week "8",
    // and its text begins with a blank, which gives two reasons in one problem. Month 13 with day
    // 01 could be 13 January and gets the hint; with day 14 it could not. 29 February passes even
    // for 1929, no leap year.
    const LineCase cases[] = {
        {"B06141929 Otto\n", ""},
        {"B0614     Otto\n", ""},
        {"B0614 354 Augustine\n", ""},
        {"S0614 -44 Caesar\n", ""},
        {"S06140000 No year\n", ""},
        {"S0614    5On a Friday\n", ""},
        {"S0614    0Every day\n", ""},
        {"S06141929CContinued\n", ""},
        {"* a comment, any length\n", ""},
        {"*\n", ""},
        {"\n", ""},
        {"   \t\n", ""},
        {"B06141929 Ab\r\n", ""},
        {"B06141929 A\n", "too short: fewer than two characters of text"},
        {"B0614\n", "too short: fewer than two characters of text"},
        {"b06141929 Otto\n", "unknown kind letter `b` (B and S are upper case)"},
        {"s06141929 Otto\n", "unknown kind letter `s` (B and S are upper case)"},
        {"X06141929 Otto\n", "unknown kind letter `X` (B birthday, S anniversary)"},
        {" B06141929 Otto\n", "unknown kind letter ` ` (B birthday, S anniversary)"},
        {"B00141929 Otto\n", "month `0` out of range"},
        {"B13011929 Otto\n", "month `13` out of range: the date reads as day first (write MMDD)"},
        {"B13141929 Otto\n", "month `13` out of range"},
        {"B06311929 Otto\n", "day `31` out of range"},
        {"B02301929 Otto\n", "day `30` out of range"},
        {"B02291929 Otto\n", ""},
        {"B0614195  Otto\n", "year `195 ` is not four digits, blanks, or digits after blanks"},
        {"B06141 95 Otto\n", "year `1 95` is not four digits, blanks, or digits after blanks"},
        {"B0614-44  Otto\n", "year `-44 ` is not four digits, blanks, or digits after blanks"},
        {"B06141929Otto\n", "day-of-week column `O` is not blank, 0, C or a digit 1 to 6"},
        {"B06141929c Otto\n", "day-of-week column `c` is not blank, 0, C or a digit 1 to 6"},
        {"B06141929\tOtto\n", "day-of-week column `\\t` is not blank, 0, C or a digit 1 to 6"},
        {"B061419297Otto\n",
         "day-of-week column `7` never matches a day (1 to 6 are Monday to Saturday)"},
        {"B061419299Otto\n",
         "day-of-week column `9` never matches a day (1 to 6 are Monday to Saturday)"},
        {"B06141929  Otto\n", "text begins with a blank"},
        {"B06141929 \tOtto\n", "text begins with a tab"},
        {"B0103 1958 Mum\n",
         "day-of-week column `8` never matches a day (1 to 6 are Monday to Saturday); "
         "text begins with a blank"},
        {"B06141929 Ot\rto\n", "a carriage return ends the line early"},
        {std::string("B06141929 Ot\0to\n", 16), "a NUL byte ends the line early"},
    };
    for (const LineCase& c : cases) {
        const FileCheck check = check_text(c.line);
        const std::string reason = check.problems.empty() ? "" : check.problems[0].reason;
        EXPECT_EQ(reason.substr(0, std::string(c.reason).size()), c.reason) << c.line;
        // The comparison above looks at no more characters than c.reason has, so an empty one
        // would match whatever the check says. This makes a good line fail if it gets a reason.
        EXPECT_EQ(reason.empty(), std::string(c.reason).empty()) << c.line;
        EXPECT_LE(check.problems.size(), 1u) << c.line;
        if (!check.problems.empty()) {
            EXPECT_EQ(check.problems[0].line, 1u);
        }
    }
}

TEST(LibraryCheck, CountsLinesAndEvents) {
    const FileCheck check = check_text("* family\nB06141929 Otto\nS0614    CGoes on\n\n"
                                       "B0615     Cat\nx\nB0616     Last, no line feed");
    EXPECT_EQ(check.lines, 7u);
    EXPECT_EQ(check.events, 3u);
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].line, 6u);
    EXPECT_EQ(check.problems[0].text, "x");
}

// With a line feed two characters of text are enough, as the table shows for "Ab". Without one the
// same line is refused, and "Abc" is the shortest that passes.
TEST(LibraryCheck, LastLineWithoutLineFeedNeedsThreeCharacters) {
    const FileCheck check = check_text("B06141929 Ab");
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].reason, "too short for a last line without a line feed");
    EXPECT_TRUE(check_text("B06141929 Abc").problems.empty());
}

TEST(LibraryCheck, LongLineIsCut) {
    const FileCheck check = check_text("B06141929 " + std::string(1100, 'x') + "\n");
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].reason, "longer than 1,023 characters: the rest is not read");
}

TEST(LibraryCheck, DatesOfADayFirstFile) {
    const FileCheck check =
        check_text("B25121958 Mum\nB03011960 Dad\nB01011970 Same\nB14071980 Bob\n");
    ASSERT_EQ(check.problems.size(), 3u);
    EXPECT_EQ(check.problems[1].line, 2u);
    EXPECT_EQ(check.problems[1].reason, "the date may read as day first, as others of the file do");
    // A file that also writes a date plainly month first is left alone.
    EXPECT_EQ(check_text("B25121958 Mum\nB03011960 Dad\nB01251970 Jan\n").problems.size(), 1u);
}

TEST(LibraryCheck, AddressBook) {
    const FileCheck check = check_text("BEGIN:VCARD\r\nFN:Ann\r\nBDAY:--0614\r\nEND:VCARD\r\n"
                                       "BEGIN:VCARD\r\nFN:Bob\r\nBDAY:1990-02-30\r\nEND:VCARD\r\n",
                                       "/family.vcf");
    EXPECT_EQ(check.lines, 8u);
    EXPECT_EQ(check.events, 1u);
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].line, 7u);
    EXPECT_EQ(check.problems[0].text, "BDAY:1990-02-30");
}

TEST(LibraryCheck, UnreadableFile) {
    const FileCheck check = check_library_file("/nonexistent/family.own");
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].line, 0u);
    EXPECT_EQ(check.problems[0].reason, "unable to read: No such file or directory");
}

// A form of line another reader takes is one more entry.
void check_rule(std::string_view content, std::vector<std::string>& reasons, bool& event) {
    // A form reports through its two outputs: a reason added makes the line a problem, and setting
    // the event makes it count as one.
    if (content.find(':') == std::string_view::npos) {
        reasons.emplace_back("no colon");
    } else {
        event = true;
    }
}

TEST(LibraryCheck, FurtherLineForms) {
    const LineForm rule{'=', check_rule};
    const FileCheck check = check_text("=1 x: ok\n=1 x\n", "/family.own", {&rule, 1});
    EXPECT_EQ(check.events, 1u);
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].reason, "no colon");
    // The same line is refused when the form is not passed, so a form holds for its own call only.
    // The first 19 characters are just "unknown kind letter".
    EXPECT_EQ(check_text("=1 x: ok\n").problems[0].reason.substr(0, 19), "unknown kind letter");
}

} // namespace
