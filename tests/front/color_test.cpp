// The terminal's attributes in the report: bold headings on a terminal that
// asks for them, nothing in a pipe or a file, --color=WHEN and NO_COLOR.
#include "run_tevo.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;

const std::string plain = "\nHappy Birthday to...\nIn 1929 Otto\n\nThat's all for today.\n";
// The event is coloured too, in green. Each attribute is reset before the line break, so none runs
// on into the next line, and the closing words have none.
const std::string bold =
    "\n\033[1mHappy Birthday to...\033[0m\n\033[32mIn 1929 Otto\033[0m\n\nThat's all for today.\n";

TEST(Color, HeadingsBoldOnlyWhereAskedFor) {
    const tevo_test::TempFolder folder;
    tevo_test::write_file(folder.path() + "/family.own", "B06141929 Otto\n");
    // Where no terminal can be had, the rows that need one are passed over and the others still
    // run.
    const bool terminal = tevo_test::terminal_available();
    // A switch outranks NO_COLOR, and a bare `--color` acts like `always`. Without a switch, bold
    // needs a terminal, a TERM that is neither missing nor `dumb`, and a NO_COLOR that is missing
    // or empty.
    const struct {
        bool on_terminal;
        std::map<std::string, std::string> env;
        const char* color; // the switch, or null
        std::string out;
    } cases[] = {
        {false, {{"TERM", "xterm"}}, nullptr, plain},
        {false, {{"TERM", "xterm"}}, "--color=auto", plain},
        {false, {}, "--color=always", bold},
        {false, {}, "--color", bold},
        {false, {{"NO_COLOR", "1"}}, "--color=always", bold},
        {true, {{"TERM", "xterm"}}, nullptr, bold},
        {true, {{"TERM", "xterm"}}, "--color=never", plain},
        {true, {{"TERM", "xterm"}, {"NO_COLOR", "1"}}, nullptr, plain},
        {true, {{"TERM", "xterm"}, {"NO_COLOR", ""}}, nullptr, bold},
        {true, {{"TERM", "dumb"}}, nullptr, plain},
        {true, {}, nullptr, plain},
    };
    for (const auto& c : cases) {
        if (c.on_terminal && !terminal) {
            continue;
        }
        RunOptions options;
        options.args = {"-c", "-f14062003", "family.own"};
        if (c.color != nullptr) {
            options.args.push_back(c.color);
        }
        options.cwd = folder.path();
        options.env = c.env;
        // A width of 0 stands for output that isn't a terminal.
        options.stdout_terminal_columns = c.on_terminal ? 80 : 0;
        std::string out = run_tevo(options).out;
        // A terminal's line ends as the program wrote them.
        EXPECT_EQ(out, c.out) << (c.color ? c.color : "(no switch)") << " on a terminal "
                              << c.on_terminal;
    }
}

TEST(Color, NeverInJsonOrAPage) {
    const tevo_test::TempFolder folder;
    tevo_test::write_file(folder.path() + "/family.own", "B06141929 Otto\n");
    RunOptions options;
    options.args = {"-c", "-f14062003", "family.own", "--color=always", "+j"};
    options.cwd = folder.path();
    // JSON must hold no escape character at all, even though `always` is asked for explicitly.
    EXPECT_EQ(run_tevo(options).out.find('\033'), std::string::npos);
}

TEST(Color, UnknownWhenIsAMistake) {
    RunOptions options;
    options.args = {"--color=sometimes"};
    const tevo_test::RunResult result = run_tevo(options);
    EXPECT_EQ(result.status, 1);
    // Just the end of standard error is compared: the message has to be the last line, in view
    // below the usage screen.
    EXPECT_TRUE(
        result.err.ends_with("tevo: --color takes auto, always or never: `--color=sometimes`\n"));
}

} // namespace
