// "Coming up..." end to end: the section after the day's report, its days and
// notes, the JSON "coming" list, and the page.
#include "run_tevo.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;
using tevo_test::RunResult;

// Googletest builds a new fixture object for each test, so each test has its own folder with a
// newly written family.own. A file that one test adds, such as rules.own, is not there for the
// others.
class ComingUpRun : public testing::Test {
  protected:
    // The lines are placed around 14 June 2003, the day that run() asks for. They fall 0, 1, 3, 7
    // and 8 days after it, so "A week ahead" is the last line a seven-day section takes and "Too
    // far" is the first it leaves out.
    void SetUp() override {
        tevo_test::write_file(folder.path() + "/family.own", "B06141958 Mum\n"
                                                             "B06151990 Anna\n"
                                                             "S0617     The town cat\n"
                                                             "B06211950 A week ahead\n"
                                                             "B06221950 Too far\n");
    }

    // Puts the test's own arguments after the common ones, so a test can add files and switches
    // but not come before "-c". The library file is named without a folder, so the run has to
    // start in the fixture's folder to find it.
    RunResult run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
        RunOptions options;
        options.args = {"-c", "-f14062003", "family.own"};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.cwd = folder.path();
        options.env = std::move(env);
        return run_tevo(options);
    }

    tevo_test::TempFolder folder;
};

// What the report says of 14 June itself. The B0614 line is the one that falls on that day, and it
// shows no age because +y is not given.
const std::string day = "\nHappy Birthday to...\nIn 1958 Mum\n";
const std::string closing = "\nThat's all for today.\n";

TEST_F(ComingUpRun, AfterTheDaysReport) {
    const std::string week = "\nComing up...\n"
                             "Sun Jun 15 In 1990 Anna (tomorrow)\n"
                             "Tue Jun 17 The town cat (in 3 days)\n"
                             "Sat Jun 21 In 1950 A week ahead (in 7 days)\n";
    // A bare +n looks as far ahead as +n7: the event of 21 June is in, the one of 22 June is not.
    EXPECT_EQ(run({"+n"}).out, day + week + closing);
    EXPECT_EQ(run({"+n7"}).out, day + week + closing);
    EXPECT_EQ(run({"+n1"}).out,
              day + "\nComing up...\nSun Jun 15 In 1990 Anna (tomorrow)\n" + closing);
    // The later switch wins, so -n takes back the +n before it.
    EXPECT_EQ(run({"+n", "-n"}).out, day + closing);
    // With +y the age is counted at the coming day, 2003 - 1990 = 13, and shares one pair of
    // parentheses with the distance in days.
    EXPECT_EQ(run({"+n1", "+y"}).out,
              "\nHappy Birthday to...\nIn 1958 Mum (45th birthday)\n"
              "\nComing up...\nSun Jun 15 In 1990 Anna (13th birthday, tomorrow)\n" +
                  closing);
    // -lb takes the birthdays out of both parts. The day is left with nothing to show, and of the
    // three days ahead the S line alone remains.
    EXPECT_EQ(run({"+n3", "-lb"}).out, "\nNo birthdays or other events found for today.\n"
                                       "\nComing up...\nTue Jun 17 The town cat (in 3 days)\n" +
                                           closing);
}

// Rule lines come up as fixed-column lines do, reminders among them.
TEST_F(ComingUpRun, RuleLinesToo) {
    // The rules file is named after family.own, yet its birthday comes before Anna's on the same
    // day, so the order within a day is not that of the files on the command line.
    tevo_test::write_file(folder.path() + "/rules.own",
                          "=B 06-15: Rule birthday\n=R 06-16: Take out the bins\n");
    EXPECT_EQ(run({"rules.own", "+n2"}).out,
              day +
                  "\nComing up...\nSun Jun 15 Rule birthday (tomorrow)\n"
                  "Sun Jun 15 In 1990 Anna (tomorrow)\n"
                  "Mon Jun 16 Take out the bins (in 2 days)\n" +
                  closing);
}

TEST_F(ComingUpRun, BadCountIsABadSwitch) {
    // A count past the limit is named on standard error and the run goes on. The day's report is
    // complete and has no coming section, as if +n had not been given.
    const RunResult result = run({"+n367"});
    EXPECT_EQ(result.err, "bad switch: +n367\n");
    EXPECT_EQ(result.out, day + closing);
}

TEST_F(ComingUpRun, WrappedUnderItsText) {
    // The whole line is 34 characters, too long for 30 columns. The rest moves down, indented by
    // the 19 characters of "Sun Jun 15 In 1990 ", so that it starts under the name.
    const RunResult result = run({"+n1"}, {{"COLUMNS", "30"}});
    EXPECT_NE(result.out.find("Sun Jun 15 In 1990 Anna\n                   (tomorrow)\n"),
              std::string::npos)
        << result.out;
}

TEST_F(ComingUpRun, JsonList) {
    // The day's own events stay in "events" without a distance, while each entry of "coming" ends
    // in "in_days". The S line has no year, so its year and its age are both null, even with +y.
    EXPECT_EQ(run({"+j", "+n3", "+y"}).out,
              "{\"date\": \"2003-06-14\",\n"
              " \"calendars\": [],\n"
              " \"events\": [\n"
              "  {\"date\": \"2003-06-14\", \"kind\": \"birthday\", \"year\": 1958, \"text\": "
              "\"Mum\", \"age\": 45, \"own\": true}],\n"
              " \"coming\": [\n"
              "  {\"date\": \"2003-06-15\", \"kind\": \"birthday\", \"year\": 1990, \"text\": "
              "\"Anna\", \"age\": 13, \"own\": true, \"in_days\": 1},\n"
              "  {\"date\": \"2003-06-17\", \"kind\": \"anniversary\", \"year\": null, \"text\": "
              "\"The town cat\", \"age\": null, \"own\": true, \"in_days\": 3}]}\n");
    // Without +n the document is as it was.
    EXPECT_EQ(run({"+j"}).out.find("coming"), std::string::npos);
}

TEST_F(ComingUpRun, OnThePage) {
    const RunResult result = run({"+n1"}, {{"GATEWAY_INTERFACE", "CGI/1.1"}, {"QUERY_STRING", ""}});
    EXPECT_NE(result.out.find("<h2>Coming up...</h2>\n<ul>\n<li>Sun Jun 15 In 1990 Anna "
                              "(tomorrow)</li>\n</ul>"),
              std::string::npos)
        << result.out;
}

} // namespace
