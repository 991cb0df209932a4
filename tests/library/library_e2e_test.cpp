// The library stage end to end, on the built program: which files are read, the
// sections and their switches, the fallback pass, and the wrap on a terminal.
#include "run_tevo.h"
#include "temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;
using tevo_test::RunResult;
using tevo_test::write_file;

const std::string closing = "\nThat's all for today.\n";
const std::string no_events = "\nNo birthdays or other events found for today.\n";
const std::string birthdays = "\nHappy Birthday to...\n";
const std::string anniversaries = "\nOn this day...\n";

const std::string family = "B06141929 Otto Brandauer\n"
                           "S06141969 The bridge opens\n"
                           "B0614     The town cat\n"
                           "B07011950 Someone of another day\n";
const std::string family_birthdays = birthdays + "The town cat\nIn 1929 Otto Brandauer\n";
const std::string family_anniversaries = anniversaries + "In 1969 The bridge opens\n";

class LibraryStage : public testing::Test {
  protected:
    void SetUp() override { write_file(folder + "/family.own", family); }

    // Runs on 14 June 2003 in the test's folder, without calendar lines.
    RunResult run(std::vector<std::string> args, RunOptions options = {}) {
        options.args = {"-c", "-f14062003"};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.cwd = folder;
        return run_tevo(options);
    }

    const tevo_test::TempFolder scratch;
    const std::string folder = scratch.path();
};

TEST_F(LibraryStage, SectionSwitches) {
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"family.own"}, family_birthdays + family_anniversaries + closing},
        {{"-lb", "family.own"}, family_anniversaries + closing},
        {{"-le", "family.own"}, family_birthdays + closing},
        {{"-LE", "+le", "family.own"}, family_birthdays + family_anniversaries + closing},
        {{"-l", "family.own"}, closing},
        {{"-l+", "family.own"}, closing},
        {{"-lb", "-le", "family.own"}, closing},
        {{"-l", "+lb", "family.own"}, family_birthdays + closing},
    };
    for (const auto& c : cases) {
        const RunResult result = run(c.args);
        EXPECT_EQ(result.out, c.out) << c.args[0];
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
}

TEST_F(LibraryStage, NoEventsLine) {
    std::filesystem::remove(folder + "/family.own");
    EXPECT_EQ(run({}).out, no_events + closing);
    RunOptions html;
    html.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    EXPECT_EQ(run({}, html).out, "Content-Type: text/html; charset=utf-8\n\n<HTML>\n<BODY>\n"
                                 "<P>No birthdays or other events found for today.</P>\n"
                                 "<P>That's all for today.</P>\n</BODY>\n</HTML>\n");
}

// Nothing named on the command line: the current folder and ./lib are read.
TEST_F(LibraryStage, FallbackPatterns) {
    std::filesystem::create_directory(folder + "/lib");
    write_file(folder + "/lib/more.JUN", "S06142003 Read from ./lib\n");
    write_file(folder + "/notes.txt", "S06142003 Never read: no library suffix\n");
    EXPECT_EQ(run({}).out, family_birthdays + anniversaries +
                               "In 1969 The bridge opens\nIn 2003 Read from ./lib\n" + closing);
}

// A file named on the command line that yields an event keeps the fallback
// patterns unread; one that yields none is read again with them, to no effect.
TEST_F(LibraryStage, FallbackOnlyWhenNothingFound) {
    write_file(folder + "/mine.all", "S06142003 Mine\n");
    write_file(folder + "/other.all", "S01012003 Not today\n");
    EXPECT_EQ(run({"mine.all"}).out, anniversaries + "In 2003 Mine\n" + closing);
    const RunResult result = run({"+d", "other.all"});
    const std::string searched = "debug: searching database `other.all`...\n";
    const auto first = result.out.find(searched);
    ASSERT_NE(first, std::string::npos) << result.out;
    EXPECT_NE(result.out.find(searched, first + 1), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("debug: searching database `./family.own`...\n"), std::string::npos);
    EXPECT_NE(result.out.find("debug: searching database `./mine.all`...\n"), std::string::npos);
    EXPECT_NE(result.out.find("\ndebug: 4 total events\n"), std::string::npos);
}

TEST_F(LibraryStage, FilesNamedTwiceAreReadTwice) {
    EXPECT_EQ(run({"-lb", "family.own", "-lib:family.own"}).out,
              anniversaries + "In 1969 The bridge opens\nIn 1969 The bridge opens\n" + closing);
}

TEST_F(LibraryStage, LibSwitchTakesPatterns) {
    std::filesystem::create_directory(folder + "/sub");
    write_file(folder + "/sub/b.own", "S06142001 From b\n");
    write_file(folder + "/sub/a.own", "S06142002 From a\n");
    write_file(folder + "/sub/c.txt", "S06142003 Not a library\n");
    EXPECT_EQ(run({"-lb", "-LIB=sub/*"}).out,
              anniversaries + "In 2001 From b\nIn 2002 From a\n" + closing);
    // Too short to name anything: nothing queued, so the fallback finds family.own.
    EXPECT_EQ(run({"-lb", "-lib"}).out, family_anniversaries + closing);
}

TEST_F(LibraryStage, FoldersAndUnreadableFilesInTheQueue) {
    std::filesystem::create_directory(folder + "/old.all");
    write_file(folder + "/locked.own", "S06142003 Locked away\n");
    chmod((folder + "/locked.own").c_str(), 0);
    const RunResult result = run({"-lb", "-lib:*"});
    if (geteuid() == 0) {
        EXPECT_EQ(result.err, ""); // root reads it all the same
        return;
    }
    EXPECT_EQ(result.err, "tevo: unable to open `locked.own` for reading\n");
    EXPECT_EQ(result.out, family_anniversaries + closing);
}

TEST_F(LibraryStage, HtmlSectionsEscapeTheText) {
    write_file(folder + "/family.own", "B06141929 Otto <b>&\"friends\"</b>\nS06141969 A & B\n");
    RunOptions html;
    html.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    EXPECT_EQ(run({}, html).out, "Content-Type: text/html; charset=utf-8\n\n<HTML>\n<BODY>\n"
                                 "<H3>Happy Birthday to...</H3>\n"
                                 "In 1929 Otto &lt;b&gt;&amp;&quot;friends&quot;&lt;/b&gt;<BR>\n\n"
                                 "<H3>On this day...</H3>\n"
                                 "In 1969 A &amp; B<BR>\n\n"
                                 "<P>That's all for today.</P>\n</BODY>\n</HTML>\n");
}

// The wrap width: COLUMNS when it holds a valid width, else the width of the
// terminal on standard output, else 80. Standard input plays no part.
TEST_F(LibraryStage, WrapWidthFromTheTerminal) {
    if (!tevo_test::terminal_available()) {
        GTEST_SKIP() << "no pseudo-terminal on this machine";
    }
    write_file(folder + "/family.own",
               "B06141929 one two three four five six seven eight nine ten\n"
               "S0614     alpha beta gamma delta epsilon\n");
    const std::string unwrapped = birthdays +
                                  "In 1929 one two three four five six seven eight nine ten\n" +
                                  anniversaries + "alpha beta gamma delta epsilon\n" + closing;
    const std::string at_30 = birthdays +
                              "In 1929 one two three four\n        five six seven eight\n"
                              "        nine ten\n" +
                              anniversaries + "alpha beta gamma delta\n  epsilon\n" + closing;
    const std::string at_20 = birthdays +
                              "In 1929 one two\n        three four\n        five six\n"
                              "        seven eight\n        nine ten\n" +
                              anniversaries + "alpha beta gamma\n  delta epsilon\n" + closing;
    const struct {
        bool stdin_terminal;
        unsigned short terminal_columns; // 0: standard output is a pipe
        const char* columns;             // null: unset
        std::string out;
    } cases[] = {
        {false, 0, nullptr, unwrapped},
        {true, 0, nullptr, unwrapped},
        {false, 0, "20", at_20},
        {true, 0, "30", at_30},
        {false, 0, "abc", unwrapped},
        {false, 0, "-5", unwrapped},
        {false, 0, "0", unwrapped},
        {false, 0, "20x", unwrapped},
        {false, 0, " 20", unwrapped},
        {false, 0, "65536", unwrapped},
        {false, 30, nullptr, at_30},
        {false, 20, nullptr, at_20},
        {false, 30, "20", at_20},
        {false, 30, "abc", at_30},
        {false, 30, "", at_30},
        // As wide as the indent: a word a line.
        {false, 0, "8",
         birthdays +
             "In 1929 one\n        two\n        three\n        four\n        five\n"
             "        six\n        seven\n        eight\n        nine\n        ten\n" +
             anniversaries + "alpha\n  beta\n  gamma\n  delta\n  epsilon\n" + closing},
    };
    for (const auto& c : cases) {
        RunOptions options;
        options.stdin_terminal = c.stdin_terminal;
        options.stdout_terminal_columns = c.terminal_columns;
        if (c.columns != nullptr) {
            options.env["COLUMNS"] = c.columns;
        }
        EXPECT_EQ(run({}, options).out, c.out)
            << "terminal of " << c.terminal_columns
            << " columns, COLUMNS=" << (c.columns ? c.columns : "(unset)");
    }
}

} // namespace
