// `tevo --check` end to end: the problems and the exit status, the summary, the
// JSON list, and the files checked when none is named.
#include "run_tevo.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;
using tevo_test::RunResult;
using tevo_test::write_file;

// The test framework builds a new fixture object for each test, so a test may delete or add files
// in the folder without disturbing the others. Both library files are present at the start, so a
// test that searches the folder meets bad.own too.
class Check : public testing::Test {
  protected:
    void SetUp() override {
        // The `*` line counts as a line but not as an event, which gives 3 lines and 2 events in
        // the summary.
        write_file(folder.path() + "/good.own", "* family\nB06141929 Otto\nS0615     Cat\n");
        write_file(folder.path() + "/bad.own", "B0103 1958 Mum\nB06141929 Otto\nb0101     x\n");
    }

    // Running inside the folder lets the tests pass bare file names and get the same bare names
    // back in the messages, free of the temporary path.
    RunResult run(std::vector<std::string> args) {
        RunOptions options;
        options.args = std::move(args);
        options.cwd = folder.path();
        return run_tevo(options);
    }

    tevo_test::TempFolder folder;
};

TEST_F(Check, NamesEachProblemAndFails) {
    const RunResult result = run({"--check", "good.own", "bad.own"});
    // Two problems on one line share one output line, joined by a semicolon, and good.own adds
    // nothing. The list goes to standard output, so standard error stays empty although the status
    // is 1.
    EXPECT_EQ(result.out,
              "bad.own:1: day-of-week column `8` never matches a day (1 to 6 are Monday to "
              "Saturday); text begins with a blank: \"B0103 1958 Mum\"\n"
              "bad.own:3: unknown kind letter `b` (B and S are upper case): \"b0101     x\"\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
}

TEST_F(Check, SummaryWhenAllIsWell) {
    const RunResult result = run({"--check", "good.own"});
    EXPECT_EQ(result.out, "1 library file, 3 lines, 2 events: nothing to report\n");
    EXPECT_EQ(result.status, 0);
}

TEST_F(Check, JsonList) {
    // `+j` stands before `--check` here and after it in the second run, so the order of the two
    // must not matter.
    RunResult result = run({"+j", "--check", "bad.own"});
    EXPECT_EQ(result.out,
              "[{\"file\": \"bad.own\", \"line\": 1, \"reason\": \"day-of-week column `8` never "
              "matches a day (1 to 6 are Monday to Saturday); text begins with a blank\", "
              "\"text\": \"B0103 1958 Mum\"},\n"
              " {\"file\": \"bad.own\", \"line\": 3, \"reason\": \"unknown kind letter `b` (B "
              "and S are upper case)\", \"text\": \"b0101     x\"}]\n");
    EXPECT_EQ(result.status, 1);
    result = run({"--check", "+j", "good.own"});
    // With no problems the output is still a JSON document, an empty list, and not the summary
    // sentence.
    EXPECT_EQ(result.out, "[]\n");
    EXPECT_EQ(result.status, 0);
}

// Without a file, the files of the folders the report would search.
TEST_F(Check, FallbackFoldersWithoutAFile) {
    std::filesystem::create_directory(folder.path() + "/lib");
    write_file(folder.path() + "/lib/more.all", "S0614 -44 Rome\n");
    write_file(folder.path() + "/notes.txt", "not a library file\n");
    // The search takes in the current folder, so bad.own would otherwise be found and its problems
    // would replace the summary.
    std::filesystem::remove(folder.path() + "/bad.own");
    const RunResult result = run({"--check"});
    // good.own gives 3 lines and 2 events, lib/more.all 1 and 1. Reading notes.txt would raise the
    // counts.
    EXPECT_EQ(result.out, "2 library files, 4 lines, 3 events: nothing to report\n");
    EXPECT_EQ(result.status, 0);
}

TEST_F(Check, ChangesNothing) {
    const auto before = std::filesystem::last_write_time(folder.path() + "/bad.own");
    run({"--check", "bad.own"});
    // A rewrite with the same bytes would show in the time, and a change too quick for the file
    // clock would show in the text, so both are compared.
    EXPECT_EQ(std::filesystem::last_write_time(folder.path() + "/bad.own"), before);
    std::ifstream in(folder.path() + "/bad.own");
    // The extra parentheses around the first argument keep the compiler from reading this line as
    // a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "B0103 1958 Mum\nB06141929 Otto\nb0101     x\n");
}

TEST_F(Check, MissingFileIsAUsageError) {
    const RunResult result = run({"--check", "nosuch.own"});
    EXPECT_EQ(result.status, 1);
    // Status 1 also stands for problems found, so the message is what tells the two apart.
    EXPECT_NE(result.err.find("no such library file `nosuch.own`"), std::string::npos);
}

} // namespace

namespace {

// A file of the user's library folder without a library suffix is named, once
// a run searches the folder; one named with a dot first is not.
TEST(UnreadFolderFiles, AreNamedWithTheSuffixes) {
    const tevo_test::TempFolder home;
    const std::string library = home.path() + "/.local/share/tevo/";
    // A folder draws no warning, even with a name that ends in .txt.
    std::filesystem::create_directories(library + "folder.txt");
    write_file(library + "family.own", "B06141929 Otto\n");
    write_file(library + "birthdays.txt", "B06141930 Anna\n");
    write_file(library + "birthdays", "B06141931 Bert\n");
    write_file(library + ".hidden", "B06141932 Carl\n");
    RunOptions options;
    options.args = {"-c", "-f14062003"};
    options.env = {{"HOME", home.path()}};
    const RunResult result = run_tevo(options);
    // The unread files hold events of the same day, so reading one of them by mistake would add a
    // name here.
    EXPECT_EQ(result.out, "\nHappy Birthday to...\nIn 1929 Otto\n\nThat's all for today.\n");
    const std::string warning = "` not read: library files end in .own, .all or .jan ... .dec\n";
    // The warnings come in order of name, `birthdays` before `birthdays.txt`, though the files are
    // written the other way round.
    EXPECT_EQ(result.err, "warning: `" + library + "birthdays" + warning + "warning: `" + library +
                              "birthdays.txt" + warning);
    EXPECT_EQ(result.status, 0);
    options.args = {"--check"};
    // Just the warnings are compared, since standard output holds the check's own result here and
    // a report above.
    EXPECT_EQ(run_tevo(options).err, result.err);
}

} // namespace

namespace {

// A rule line is checked by its grammar: one that parses is an event.
TEST(CheckRuleLines, ByTheirGrammar) {
    const tevo_test::TempFolder folder;
    write_file(folder.path() + "/rules.own", "=B 06-14: Otto\n=S fooday: x\n");
    RunOptions options;
    options.args = {"--check", "rules.own"};
    options.cwd = folder.path();
    RunResult result = run_tevo(options);
    EXPECT_EQ(result.out,
              "rules.own:2: rule line not understood: `fooday` is not a date: \"=S fooday: x\"\n");
    EXPECT_EQ(result.status, 1);
    // The same name is written again so that the unchanged options can serve the second run; the
    // expected 2 lines show that the old text is gone.
    write_file(folder.path() + "/rules.own", "=B 06-14: Otto\n=S easter: Easter\n");
    result = run_tevo(options);
    EXPECT_EQ(result.out, "1 library file, 2 lines, 2 events: nothing to report\n");
    EXPECT_EQ(result.status, 0);
}

} // namespace
