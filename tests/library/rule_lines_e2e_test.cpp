// Rule lines end to end, on the built program: their sections and switches,
// the ages in their own calendars, the days ahead, the JSON document and the
// page, and the warning for a line that cannot be read.
#include "page_sections.h"
#include "run_tevo.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;
using tevo_test::RunResult;
using tevo_test::write_file;

const std::string closing = "\nThat's all for today.\n";

// On Saturday 14 June 2003, which is 14 Sivan 5763 and 13 Rabi' II 1424.
const std::string rules = "* rules of the family\n"
                          "=R every sat: Market day\n"
                          "=B hebrew 14 sivan 5750: Lea\n"
                          "=B islamic 13 rabi' ii 1400: Amir\n"
                          "=S 2nd sat jun since 1990: Fair on the green\n"
                          "=R hebrew 14 sivan 5700: Light a candle\n"
                          "=S 06-15: Not today\n"
                          "B06141929 Otto Brandauer\n";

class RuleLines : public testing::Test {
  protected:
    void SetUp() override { write_file(folder + "/rules.own", rules); }

    RunResult run(std::vector<std::string> args, RunOptions options = {}) {
        options.args.insert(options.args.begin(), {"-c", "-f14062003"});
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.cwd = folder;
        return run_tevo(options);
    }

    const tevo_test::TempFolder scratch;
    const std::string folder = scratch.path();
};

const std::string reminders = "\nDon't forget...\nLight a candle\nMarket day\n";
const std::string birthdays = "\nHappy Birthday to...\nIn 1929 Otto Brandauer\nIn 1980 Amir\n"
                              "In 1990 Lea\n";
const std::string anniversaries = "\nOn this day...\nIn 1990 Fair on the green\n";

TEST_F(RuleLines, RemindersComeFirstAndFollowTheirSwitch) {
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"rules.own"}, reminders + birthdays + anniversaries + closing},
        {{"-lr", "rules.own"}, birthdays + anniversaries + closing},
        {{"-lb", "-le", "rules.own"}, reminders + closing},
        {{"-l", "+lr", "rules.own"}, reminders + closing},
        {{"-l", "rules.own"}, closing},
    };
    for (const auto& c : cases) {
        const RunResult result = run(c.args);
        EXPECT_EQ(result.out, c.out) << c.args.front();
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
}

// The Hebrew years from 5750 to 5763 are 13, the Islamic ones from 1400 to 1424
// 24 (the Gregorian 23); a reminder has no age.
TEST_F(RuleLines, CountTheYearsOfTheirOwnCalendar) {
    EXPECT_EQ(run({"+y", "rules.own"}).out,
              reminders +
                  "\nHappy Birthday to...\nIn 1929 Otto Brandauer (74th birthday)\n"
                  "In 1980 Amir (24th birthday)\nIn 1990 Lea (13th birthday)\n"
                  "\nOn this day...\nIn 1990 Fair on the green (13th anniversary)\n" +
                  closing);
}

TEST_F(RuleLines, FallOnTheDaysAhead) {
    write_file(folder + "/week.own", "=R every sun: Church\n=S 06-16 -1: The day before\n");
    EXPECT_EQ(
        run({"+a2", "week.own"}).out,
        "\nDon't forget...\nSun Jun 15 Church\n\nOn this day...\nSun Jun 15 The day before\n" +
            closing);
}

TEST_F(RuleLines, AreRemindersInTheJsonDocument) {
    const RunResult result = run({"+j", "+y", "rules.own"});
    EXPECT_NE(result.out.find("{\"date\": \"2003-06-14\", \"kind\": \"reminder\", \"year\": null, "
                              "\"text\": \"Light a candle\", \"age\": null, \"own\": true}"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\"kind\": \"birthday\", \"year\": 1980, \"text\": \"Amir\", "
                              "\"age\": 24, \"own\": true}"),
              std::string::npos)
        << result.out;
    EXPECT_LT(result.out.find("Market day"), result.out.find("Otto"));
}

TEST_F(RuleLines, HaveTheirSectionOnThePage) {
    RunOptions page;
    page.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    const std::string main = tevo_test::page_main(run({"rules.own"}, page).out);
    EXPECT_NE(main.find("<h2>Don't forget...</h2>"), std::string::npos) << main;
    EXPECT_LT(main.find("Don't forget"), main.find("Happy Birthday"));
}

TEST_F(RuleLines, ALineThatCannotBeReadIsNamedOnceAndPassedOver) {
    write_file(folder + "/bad.own", "* a file with faults\n"
                                    "=S every sat: Kept\n"
                                    "=S every fooday: Lost\n"
                                    "=Q 06-14: Lost too\r\n"
                                    "=S 06-14\n");
    // Read twice, the file is named once; its two equal events show once.
    const RunResult result = run({"bad.own", "-lib:bad.own"});
    EXPECT_EQ(result.out, "\nOn this day...\nKept\n" + closing);
    EXPECT_EQ(result.err, "warning: bad.own:3: rule line passed over: `fooday` is not a weekday\n"
                          "warning: bad.own:4: rule line passed over: the kind after `=` is not "
                          "B, S or R\n"
                          "warning: bad.own:5: rule line passed over: no `: ` between the date "
                          "and the text\n");
    EXPECT_EQ(result.status, 0);
}

// The fixed-column reader's column rules do not touch a rule line: it may be
// shorter than a fixed-column line needs, and lie in a file of any suffix.
TEST_F(RuleLines, AreReadInAnyLibraryFileWhateverTheirLength) {
    write_file(folder + "/short.DEC", "=S sat: x\n=R every 14: ab");
    const RunResult result = run({"short.DEC"});
    EXPECT_EQ(result.out, "\nDon't forget...\nab\n" + closing);
    EXPECT_EQ(result.err, "warning: short.DEC:1: rule line passed over: a word is missing after "
                          "`sat`\n");
}

// A rule's date stands where a fixed-column line has its month and day, and
// its digits there are none of the day's: it still falls on the day.
TEST_F(RuleLines, FallOnTheDayWhateverTheDigitsOfTheirDate) {
    write_file(folder + "/dated.own", "=S 1985-06-14: Founded\n=R 06-14: Call\n");
    EXPECT_EQ(run({"dated.own"}).out,
              "\nDon't forget...\nCall\n\nOn this day...\nIn 1985 Founded\n" + closing);
}

} // namespace
