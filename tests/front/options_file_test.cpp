// The options file: its words, where it is, and its switches applied before the
// command line, traced, skipped and named in mistakes.
#include "front/options_file.h"

#include "run_tevo.h"
#include "temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;
using tevo_test::RunResult;

TEST(OptionsFile, Words) {
    // Spaces, tabs and line ends separate the words. A "#" starts a comment only at the beginning
    // of a word: "#+d" is dropped with the rest of its line, while "-lib:a#b" keeps its "#".
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"# only a comment\n", {}},
        {"+y", {"+y"}},
        {"+y -cgu\n\t-cjd  \r\n", {"+y", "-cgu", "-cjd"}},
        {"+y # ages\n+a3 # days # more\n#+d\n", {"+y", "+a3"}},
        {"-lib:a#b +y", {"-lib:a#b", "+y"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(option_words(c.text), c.words) << c.text;
    }
}

// Walks down the choices in turn: an absolute XDG_CONFIG_HOME first, then .config under HOME when
// the first is relative, and an empty path when neither gives a folder.
TEST(OptionsFile, Path) {
    const char* const saved_config = std::getenv("XDG_CONFIG_HOME");
    const char* const saved_home = std::getenv("HOME");
    // The values are copied before the first setenv, because changing the environment may
    // invalidate the text that getenv pointed to. The pointers themselves serve later only to tell
    // whether a variable was set.
    const std::string config = saved_config ? saved_config : "";
    const std::string home = saved_home ? saved_home : "";
    setenv("XDG_CONFIG_HOME", "/c", 1);
    setenv("HOME", "/h", 1);
    EXPECT_EQ(options_file_path(), "/c/tevo/options");
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(options_file_path(), "/h/.config/tevo/options");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "", 1);
    EXPECT_EQ(options_file_path(), "");
    // Puts the test process's environment back. A variable that was not set is removed again,
    // since setting it to an empty text would be a different state.
    saved_config ? setenv("XDG_CONFIG_HOME", config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    saved_home ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

// Runs the program with the temporary folder as its home, so that the options file of whoever runs
// the tests has no part in the results.
class OptionsRun : public testing::Test {
  protected:
    // Makes the folders first, since the file cannot be created without them; create_directories
    // accepts folders that exist already, so a test may call this again for its next text.
    void write(const std::string& text) {
        std::filesystem::create_directories(folder.path() + "/.config/tevo");
        tevo_test::write_file(path, text);
    }

    // HOME is assigned after the test's variables are moved in, so it points at the fixture's
    // folder whatever the test passes.
    RunResult run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
        RunOptions options;
        options.args = std::move(args);
        options.env = std::move(env);
        options.env["HOME"] = folder.path();
        return run_tevo(options);
    }

    tevo_test::TempFolder folder;
    // Built from `folder`, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    const std::string path = folder.path() + "/.config/tevo/options";
};

const std::string gregorian = "Gregorian      Saturday, June 14, AD 2003\n";
const std::string julian = "Julian         June 1, 2003\n";
const std::string closing = "\nThat's all for today.\n";

TEST_F(OptionsRun, AppliedBeforeTheCommandLine) {
    write("# mine\n-c +cgr # the Gregorian line\n-l\n");
    EXPECT_EQ(run({"-f14062003"}).out, gregorian + closing);
    EXPECT_EQ(run({"-f14062003", "+cju"}).out, gregorian + julian + closing);
    // The command line comes after the file, so -cgr takes back the Gregorian line that the file
    // switched on.
    EXPECT_EQ(run({"-f14062003", "-cgr", "+cju"}).out, julian + closing);
    // With --no-config the file's -c and -l are gone too. The Shire line is back among the default
    // calendars, and the command line has to bring its own -l.
    const RunResult skipped = run({"-f14062003", "--no-config", "-l"});
    EXPECT_NE(skipped.out.find("Shire"), std::string::npos);
    EXPECT_EQ(skipped.err, "");
}

TEST_F(OptionsRun, XdgConfigHomeFirst) {
    write("-c +cgr -l\n");
    const std::string other = folder.path() + "/other";
    std::filesystem::create_directories(other + "/tevo");
    // The two files ask for different lines. The Julian line alone comes out, so the file under
    // HOME is not merged in.
    tevo_test::write_file(other + "/tevo/options", "-c +cju -l\n");
    EXPECT_EQ(run({"-f14062003"}, {{"XDG_CONFIG_HOME", other}}).out, julian + closing);
}

TEST_F(OptionsRun, TracedWithDebug) {
    write("-c +cgr -l\n");
    // The trace is the very first output and gives the words without comments or line ends. The +d
    // comes from the command line, which is applied after the file, and still the file is traced.
    EXPECT_TRUE(run({"-f14062003", "+d"})
                    .out.starts_with("debug: options file `" + path + "`: -c +cgr -l\n"));
    EXPECT_EQ(run({"-f14062003"}).out, gregorian + closing);
    write("# nothing yet\n");
    EXPECT_TRUE(run({"-f14062003", "-c", "-l", "+d"})
                    .out.starts_with("debug: options file `" + path + "`: no switches\n"));
    // Without a file, the trace is what it was.
    std::filesystem::remove(path);
    EXPECT_TRUE(run({"-f14062003", "-c", "-l", "+d"}).out.starts_with("debug: raw date: "));
}

TEST_F(OptionsRun, MistakesNameTheFile) {
    // A bad calendar switch is a mild mistake: it is named together with the file, and the report
    // goes on with status 0. The cases below end the run instead.
    write("-cgx -c -l\n");
    RunResult result = run({"-f14062003"});
    EXPECT_EQ(result.err, "bad switch: -cgx in `" + path + "`\n");
    EXPECT_EQ(result.status, 0);
    const struct {
        const char* text;
        std::string mistake;
    } cases[] = {
        {"-x\n", "tevo: unknown switch `-x` in `" + path + "`\n"},
        {"family.own\n", "tevo: `family.own` in `" + path + "` is not a switch\n"},
        {"-h\n", "tevo: `-h` in `" + path + "` shows a screen: no default switch\n"},
    };
    for (const auto& c : cases) {
        write(c.text);
        result = run({"-f14062003"});
        // Checked at both ends of standard error, so nothing may come before the mistake's first
        // naming or after its last.
        EXPECT_TRUE(result.err.starts_with(c.mistake)) << result.err;
        EXPECT_TRUE(result.err.ends_with(c.mistake)) << result.err;
        EXPECT_TRUE(result.out.starts_with("Quillon Vespertide"));
        EXPECT_EQ(result.status, 1);
        // The same file does no harm once it is skipped, so the failure above came from the file
        // and not from the arguments.
        EXPECT_EQ(run({"-f14062003", "--no-config", "-l", "-c"}).status, 0);
    }
}

TEST_F(OptionsRun, SkippedUnderTheGateway) {
    // On the command line this file ends the run with status 1, so a clean run here shows that it
    // was not applied.
    write("-x\n");
    const RunResult result = run({}, {{"GATEWAY_INTERFACE", "CGI/1.1"}, {"QUERY_STRING", ""}});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

} // namespace
