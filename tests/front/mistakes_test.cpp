// Mistakes of the command line stay in view: the line that names one is the
// last line on standard error, after the usage screen; with +j anywhere on the
// command line, standard output is one JSON document and the screens go to
// standard error.
#include "run_tevo.h"

#include <gtest/gtest.h>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;
using tevo_test::RunResult;

RunResult run(std::vector<std::string> args) {
    RunOptions options;
    options.args = std::move(args);
    return run_tevo(options);
}

bool ends_with_line(const std::string& text, const std::string& line) {
    return text.ends_with("\n" + line + "\n");
}

TEST(Mistakes, NamedAgainBelowTheUsage) {
    const RunResult result = run({"-x"});
    EXPECT_TRUE(result.out.starts_with("Quillon Vespertide"));
    EXPECT_TRUE(result.err.starts_with("tevo: unknown switch `-x`\n"));
    EXPECT_TRUE(ends_with_line(result.out + result.err, "tevo: unknown switch `-x`"));
    EXPECT_EQ(result.status, 1);
}

TEST(Mistakes, HelpAskedForRepeatsNothing) {
    const RunResult result = run({"-h"});
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

struct JsonCase {
    std::vector<std::string> args;
    std::string out;
    int status;
};

TEST(Mistakes, JsonAnywhereKeepsStandardOutputOneDocument) {
    const JsonCase cases[] = {
        {{"+j", "-x"}, "{\"error\": \"unknown switch `-x`\"}\n", 1},
        {{"-x", "+j"}, "{\"error\": \"unknown switch `-x`\"}\n", 1},
        {{"+j", "nosuch.own"}, "{\"error\": \"no such library file `nosuch.own`\"}\n", 1},
        {{"+j", "-h"}, "{}\n", 0},
        {{"--version", "+j"}, "{}\n", 0},
    };
    for (const JsonCase& c : cases) {
        const RunResult result = run(c.args);
        EXPECT_EQ(result.out, c.out) << c.args[0] << " " << c.args[1];
        EXPECT_NE(result.err.find("Quillon Vespertide"), std::string::npos) << c.args[0];
        EXPECT_EQ(result.status, c.status);
    }
    const RunResult result = run({"+j", "-f31022003", "-l"});
    EXPECT_TRUE(result.out.starts_with("{\"error\": \"invalid date:\\n day=31\\n month=2\\n"))
        << result.out;
    EXPECT_TRUE(result.err.starts_with("tevo: \ninvalid date:\n"));
    EXPECT_EQ(result.status, 1);
}

TEST(Mistakes, JsonSwitchedOffAgainKeepsTheTextScreens) {
    const RunResult result = run({"+j", "-j", "-x"});
    EXPECT_TRUE(result.out.starts_with("Quillon Vespertide"));
}

} // namespace
