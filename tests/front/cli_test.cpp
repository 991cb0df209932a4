// The command line end to end, on the built program.
#include "page_sections.h"
#include "run_tevo.h"
#include "temp_folder.h"

#include "front/build_config.h"
#include "front/install_folders.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string_view>
#include <sys/stat.h>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;
using tevo_test::RunResult;

// The leading line break makes the blank line before the closing words, so a report with nothing
// else in it starts with an empty line.
const std::string closing = "\nThat's all for today.\n";
// The screens name the project's addresses, or the manual page when the build
// gave none.
const std::string project_line =
    sizeof TEVO_PROJECT_URL > 1 ? "   " TEVO_PROJECT_URL "\n" : "   man tevo\n";
// `sizeof` of a string literal counts its final null, so a size above 1 means a text that isn't
// empty. The second address is shown just when both are given; a second one alone is left out.
const std::string project_lines =
    project_line + (sizeof TEVO_PROJECT_URL > 1 && sizeof TEVO_PROJECT_URL2 > 1
                        ? "   " TEVO_PROJECT_URL2 "\n"
                        : "");
// This is the start of the message; invalid() appends the three numbers and the hint on date
// forms. The blank after the colon in the first line is part of the output.
const std::string invalid_date = "tevo: \ninvalid date:\n day=";

// Both the usage screen and the version screen open with these lines, so a change of version or
// wording is made here once for both.
const std::string banner = "Quillon Vespertide version 1.20pre1 -- Jun 14 2003\n"
                           "Copyright (C) 2026 the tevo authors. Released under the MIT License.\n";
// The text must match the program's screen byte for byte. It is built from banner and
// project_line, which have to stay above it: objects at this level are initialized in the order
// they are defined in the file, and the case table below in turn copies this string.
const std::string usage =
    banner +
    "\n"
    "usage: tevo [arguments] [library files]\n"
    "\n"
    "Arguments:\n"
    "(+/-)c(x)       Add/remove calendar x\n"
    "                f French Rep., gu Great Under., gr Gregorian, je Hebrew,\n"
    "                ju Julian, jd JDN, ma Mayan, mo Moon, s Shire\n"
    "-fdd[mm[yyyy]]  Force date in format ddmmyyyy\n"
    "-h              Print this usage information\n"
    "-l(+/-)         Enable/disable library support\n"
    "-v              Print version information\n"
    "\n"
    "Who is Jesus Christ?\n"
    "   " TEVO_QUESTION_URL "\n"
    "\n"
    "For further information, see the enclosed documentation or:\n" +
    project_line +
    "\n"
    "More arguments:\n"
    "+a[n]           Add the events of the next n days (1 to 366, "
    "7 without n)\n"
    "+n[n]           Coming up: your own events of the next n days (7 without n)\n"
    "+y              Show how many years each event is on its day\n"
    "+j              Write the report as one JSON document\n"
    "+ics            Write the events as an iCalendar feed\n"
    "-fyyyy-mm-dd    Force date in ISO 8601 form\n"
    "-lib:name       Read the library file or pattern name\n"
    "+d              Trace the files and patterns searched\n"
    "--help          Print this usage information\n"
    "--version       Print version information\n"
    "--check         Name each line of the library files that is not read as meant\n"
    "--color=when    Bold headings on a terminal: auto (the default), always, never\n"
    "--no-config     Leave the options file (~/.config/tevo/options) unread\n"
    "+call           Add all calendars, the further ones too (-call removes them)\n"
    "+c(x)           Add a further calendar x, off by default: b Baha'i, ch Chinese,\n"
    "                co Coptic, et Ethiopian, i Islamic, w ISO week, l Lunar,\n"
    "                p Persian, r Sun\n";

// The three lines of the report's own calendars for Saturday 14 June 2003.
const std::string gue_2003 = "Great Under.   Star Day, Jam 14, 976\n";
// The cases put these lines together with `+` in the order the report prints them: Great Under.,
// Gregorian, JDN. The order of the switches on the command line has no influence on it.
const std::string gregorian_2003 = "Gregorian      Saturday, June 14, AD 2003\n";
const std::string jdn_2003 = "JDN            2,452,805\n";

// The further lines for the same day.
const std::string coptic_2003 = "Coptic         Paoni 7, AM 1719\n";
const std::string ethiopian_2003 = "Ethiopian      Sene 7, EC 1995\n";
const std::string islamic_2003 = "Islamic        Rabi' II 13, AH 1424\n";
// The final 6 is the ISO number of the weekday, counted from Monday as 1, and so agrees with the
// Saturday of the Gregorian line.
const std::string iso_week_2003 = "ISO week       2003-W24-6\n";

// The rows of the table fill this struct by position, so a new field belongs at the end, with a
// default, or else each row must be edited.
struct CliCase {
    // This also becomes part of the test's name through case_name(), so two rows must still differ
    // once their punctuation has become underscores.
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
    // The default lets a row leave the environment out; just the gateway rows at the end of the
    // table give one.
    std::map<std::string, std::string> env = {};
};

// The report's own three lines only, and no library stage, so that the cases
// speak of the frame and the command line.
std::vector<std::string> own_lines(std::vector<std::string> more) {
    // `-c` must come first, as it clears the calendars that the next three switches turn on one by
    // one.
    std::vector<std::string> args{"-c", "+cgu", "+cgr", "+cjd", "-l"};
    // The case's own arguments go last so that they act on the finished setting: with `-cgr`
    // added, the Gregorian line disappears and the other two stay.
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The numbers appear as the program understood them, without leading zeros. This is the whole of
// standard error for a bad date, and the cases that use it expect empty standard output, so no
// usage screen comes with it.
std::string invalid(int day, int month, int year) {
    return invalid_date + std::to_string(day) + "\n month=" + std::to_string(month) +
           "\n year=" + std::to_string(year) +
           "\ndates are -fDD, -fDDMM, -fDDMMYYYY (-f1503-44 is 15 March 44 BC) or -fYYYY-MM-DD, "
           "from 1 January 4713 BC to 31 December 1465072\n";
}

// A mistake is named before the usage screen and again after it, as the last
// line, so that it stays in view.
std::string mistake(const std::string& line) {
    // The usage screen between the two goes to standard output, which is captured apart from
    // standard error. What is left on standard error is the same line twice in a row.
    return line + line;
}

// The argument is quoted just as it was typed, with its own switch character, as in `/unknown`,
// and with bytes above 127 unchanged.
std::string unknown(const std::string& argument) {
    return mistake("tevo: unknown switch `" + argument + "`\n");
}

// Arguments act from left to right on one state, which many rows rely on. After `-f14062003`,
// `-f0101` replaces day and month and keeps 2003, while a bare `-f` gives day 0 in June 2003.
// `-f2026-12-5` lacks a digit for the ISO form and is split as day 20, month 26, year -12, hence
// its error. A bad calendar letter is reported and the run goes on with status 0, but an unknown
// switch ends it with the usage screen and status 1.
const CliCase cli_cases[] = {
    {"frame", own_lines({"-f14062003"}), gue_2003 + gregorian_2003 + jdn_2003 + closing, "", 0},
    {"calendar off", own_lines({"-f14062003", "-cgr"}), gue_2003 + jdn_2003 + closing, "", 0},
    {"upper-case switch", own_lines({"-f14062003", "-CJD", "/cGu"}), gregorian_2003 + closing, "",
     0},
    {"bad switch goes on", own_lines({"-f14062003", "-cgx", "-cj", "-cm"}),
     gue_2003 + gregorian_2003 + jdn_2003 + closing,
     "bad switch: -cgx\nbad switch: -cj\nbad switch: -cm\n", 0},
    {"all calendars off", own_lines({"-f14062003", "-c"}), closing, "", 0},
    {"all off then one on", {"-c", "-l", "-f14062003", "+cgr"}, gregorian_2003 + closing, "", 0},
    {"letters after the switch are ignored", own_lines({"-f14062003", "-cjdn", "-cgreg"}),
     gue_2003 + closing, "", 0},
    {"further lines, any case",
     {"-c", "-l", "-f14062003", "+CI", "+cCo", "+cET", "+cw"},
     coptic_2003 + ethiopian_2003 + islamic_2003 + iso_week_2003 + closing,
     "",
     0},
    {"every line off", {"-l", "-f14062003", "+call", "-CALL"}, closing, "", 0},
    {"the short switch keeps to the first nine", own_lines({"-f14062003", "+ci", "-c"}),
     islamic_2003 + closing, "", 0},
    {"opt_s and lib_r change nothing", own_lines({"-f14062003", "+s", "-s", "-lr", "+lr"}),
     gue_2003 + gregorian_2003 + jdn_2003 + closing, "", 0},
    {"library switch with plus sign in third place", {"-c", "-l+", "-f14062003"}, closing, "", 0},
    {"negative year",
     {"-c", "-l", "+cgr", "-f1503-44"},
     "Gregorian      Friday, March 15, 44 BC\n" + closing,
     "",
     0},
    {"partial dates keep the rest",
     {"-c", "-l", "+cgr", "-f14062003", "-f0101"},
     "Gregorian      Wednesday, January 1, AD 2003\n" + closing,
     "",
     0},
    {"six characters set no year",
     {"-c", "-l", "+cgr", "-f14062003", "-f150699"},
     "Gregorian      Sunday, June 15, AD 2003\n" + closing,
     "",
     0},
    {"five characters set no year",
     {"-c", "-l", "+cgr", "-f14062003", "-f01011"},
     "Gregorian      Wednesday, January 1, AD 2003\n" + closing,
     "",
     0},
    {"seven characters set the year",
     {"-c", "-l", "+cgr", "-f0101200"},
     "Gregorian      Wednesday, January 1, AD 200\n" + closing,
     "",
     0},
    {"day only",
     {"-c", "-l", "+cgr", "-f14062003", "-f15"},
     "Gregorian      Sunday, June 15, AD 2003\n" + closing,
     "",
     0},
    {"leap day",
     {"-c", "-l", "+cgr", "-f29022004"},
     "Gregorian      Sunday, February 29, AD 2004\n" + closing,
     "",
     0},
    {"first supported day",
     {"-c", "-l", "+cgr", "+cjd", "-f0101-4713"},
     "Gregorian      Thursday, January 1, 4713 BC\nJDN            38\n" + closing,
     "",
     0},
    {"last supported day",
     {"-c", "-l", "+cgr", "+cjd", "-f31121465072"},
     "Gregorian      Tuesday, December 31, AD 1465072\nJDN            536,827,985\n" + closing,
     "",
     0},
    {"JDN in full from 20 December 22666",
     {"-c", "-l", "+cjd", "-f191222666", "+cjd", "-f201222666"},
     "JDN            10,000,000\n" + closing,
     "",
     0},
    {"ISO date",
     {"-c", "-l", "+cgr", "-f2026-12-25"},
     "Gregorian      Friday, December 25, AD 2026\n" + closing,
     "",
     0},
    {"ISO date the ddmmyyyy form would read as 1 BC",
     {"-c", "-l", "+cgr", "-f0101-01-01"},
     "Gregorian      Saturday, January 1, AD 101\n" + closing,
     "",
     0},
    {"ISO date after a partial one",
     {"-c", "-l", "+cgr", "-f15", "-f2004-02-29"},
     "Gregorian      Sunday, February 29, AD 2004\n" + closing,
     "",
     0},
    {"ISO year 0", {"-f0000-01-01"}, "", invalid(1, 1, 0), 1},
    {"ISO date that does not exist", {"-f2003-02-29"}, "", invalid(29, 2, 2003), 1},
    {"not quite ISO", {"-f2026-12-5"}, "", invalid(20, 26, -12), 1},
    {"days ahead in range", own_lines({"-f14062003", "+a", "+a1", "+a366", "+A7days", "-a9"}),
     gue_2003 + gregorian_2003 + jdn_2003 + closing, "", 0},
    {"days ahead out of range", own_lines({"-f14062003", "+a0", "+a367", "+a99999999999"}),
     gue_2003 + gregorian_2003 + jdn_2003 + closing,
     "bad switch: +a0\nbad switch: +a367\nbad switch: +a99999999999\n", 0},
    {"ages and JSON switched off", own_lines({"-f14062003", "+y", "-y", "+j", "/j"}),
     gue_2003 + gregorian_2003 + jdn_2003 + closing, "", 0},
    {"no leap day in 2003", {"-f29022003"}, "", invalid(29, 2, 2003), 1},
    {"no year 0", {"-f01010000"}, "", invalid(1, 1, 0), 1},
    {"day 0", {"-f14062003", "-f"}, "", invalid(0, 6, 2003), 1},
    {"month 13", {"-f01132003"}, "", invalid(1, 13, 2003), 1},
    {"before the supported range", {"-f3112-4714"}, "", invalid(31, 12, -4714), 1},
    {"after the supported range", {"-f01011465073"}, "", invalid(1, 1, 1465073), 1},
    {"seven-digit year", {"-f01019999999"}, "", invalid(1, 1, 9999999), 1},
    {"help", {"/h"}, usage, "", 0},
    {"help in upper case", {"-H"}, usage, "", 0},
    {"help ends the run before later arguments", {"-h", "-x"}, usage, "", 0},
    {"unknown letter", {"-x"}, usage, unknown("-x"), 1},
    {"reserved letter", {"-e"}, usage, unknown("-e"), 1},
    {"lone dash", {"-"}, usage, unknown("-"), 1},
    {"letter above 127", {"-\xc3\xa7"}, usage, unknown("-\xc3\xa7"), 1},
    {"missing file",
     {"no-such-file.own"},
     usage,
     mistake("tevo: no such library file `no-such-file.own`\n"),
     1},
    {"empty argument", {""}, usage, mistake("tevo: no such library file ``\n"), 1},
    {"earlier arguments took effect",
     {"-cgx", "-x"},
     usage,
     "bad switch: -cgx\n" + unknown("-x"),
     1},
    {"GNU help", {"--help", "-x"}, usage, "", 0},
    {"a long switch spelled otherwise is unknown", {"--help=x"}, usage, unknown("--help=x"), 1},
    {"debug trace",
     {"-c", "-l", "-f14062003", "+d", "-f15062003"},
     "debug: raw date (pre-modified): 2003-6-14\n"
     "debug: f.opt = `-f15062003`\n"
     "debug: raw date (post-modified): 2003-6-15\n"
     "debug: raw date: 2003-6-15\n" +
         closing,
     "",
     0},
    {"debug off again", {"-c", "-l", "+debug", "-d", "-f15062003"}, closing, "", 0},
    {"gateway names are case-sensitive",
     own_lines({"-f14062003", "-cgu", "-cjd"}),
     gregorian_2003 + closing,
     "",
     0,
     {{"GATEWAY_INTERFACE", "cgi/1.1"}}},
    {"empty gateway",
     own_lines({"-f14062003", "-cgu", "-cjd"}),
     gregorian_2003 + closing,
     "",
     0,
     {{"GATEWAY_INTERFACE", ""}}},
};

// The test framework finds this function by the type of its argument, so it must stay in the
// namespace of CliCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const CliCase& c, std::ostream* out) {
    *out << c.name;
}

// The class is empty because a case needs no set-up; it ties the test below to its parameter type.
class Cli : public testing::TestWithParam<CliCase> {};

// The three results are checked with EXPECT, so a failing case shows its output, its messages and
// its status together.
TEST_P(Cli, WritesAndExitsAsExpected) {
    const CliCase& c = GetParam();
    RunOptions options;
    options.args = c.args;
    options.env = c.env;
    const RunResult result = run_tevo(options);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
}

// Test names may hold letters, digits and underscores, so the other characters are replaced: `ISO
// year 0` becomes `ISO_year_0`.
std::string case_name(const testing::TestParamInfo<CliCase>& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        // The cast is needed because std::isalnum is undefined for negative values, which a plain
        // char can have.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// ValuesIn copies the rows, and each becomes a test of its own that can be run by name, such as
// `CommandLine/Cli.WritesAndExitsAsExpected/frame`.
INSTANTIATE_TEST_SUITE_P(CommandLine, Cli, testing::ValuesIn(cli_cases), case_name);

TEST(CliFiles, ExistingFolderIsSkippedSilently) {
    const tevo_test::TempFolder folder;
    // The test stops here if the folder can't be made, since `sub` would then be a missing file
    // and the run would fail for another reason.
    ASSERT_EQ(mkdir((folder.path() + "/sub").c_str(), 0755), 0);
    RunOptions options;
    options.cwd = folder.path();
    // The folder stands in the middle of the arguments: the two switches after it must still work,
    // which leaves the Gregorian line alone.
    options.args = own_lines({"-f14062003", "sub", "-cgu", "-cjd"});
    const RunResult result = run_tevo(options);
    EXPECT_EQ(result.out, gregorian_2003 + closing);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

// An argument that begins with "/" is an absolute path when something exists
// under it, and the switch it spells when nothing does.
TEST(CliFiles, AbsolutePathsAndSlashSwitches) {
    // The switch cases below hold just where nothing exists under these names. On a machine that
    // has such a path the program would take the argument as a file, so the whole test is skipped.
    for (const char* name : {"/h", "/c", "/unknown"}) {
        // The word `struct` is required here, because `stat` is also the name of the function
        // called on the next line.
        struct stat status {};
        if (stat(name, &status) == 0) {
            GTEST_SKIP() << name << " exists on this machine";
        }
    }
    const tevo_test::TempFolder temp_folder;
    const std::string& folder = temp_folder.path();
    tevo_test::write_file(folder + "/family.own", "S06142003 Read by its absolute path\n");
    // The event falls on the forced day, so its absence from the report shows that the file wasn't
    // read.
    tevo_test::write_file(folder + "/notes.txt", "S06142003 No library suffix\n");
    const std::string read = "\nOn this day...\nIn 2003 Read by its absolute path\n" + closing;
    // An empty result has its own sentence when a library was searched; runs with `-l` print the
    // closing words alone.
    const std::string nothing_read = "\nNo birthdays or other events found for today.\n" + closing;
    // The name differs from family.own by one letter and nothing creates it.
    const std::string missing = folder + "/famly.own";
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int status;
    } cases[] = {
        {{"-c", "-f14062003", folder + "/family.own"}, read, "", 0},
        {{"-c", "-f14062003", folder + "/notes.txt"},
         nothing_read,
         "warning: `" + folder +
             "/notes.txt` not read: library files end in .own, .all or .jan ... .dec\n",
         0},
        {own_lines({"-f14062003", folder, "-cgu", "-cjd"}), gregorian_2003 + closing, "", 0},
        {own_lines({"-f14062003", "/dev/null", "-cgu", "-cjd"}), gregorian_2003 + closing, "", 0},
        {own_lines({"-f14062003", "/c"}), closing, "", 0},
        {{"/h"}, usage, "", 0},
        // A letter no switch has.
        {{"/unknown"}, usage, unknown("/unknown"), 1},
        // A second "/" makes a path, so a mistyped one is a missing file.
        {{"-c", "-f14062003", missing},
         usage,
         mistake("tevo: no such library file `" + missing + "`\n"),
         1},
        {{"-c", "-f14062003", folder + "/*.own"},
         usage,
         mistake("tevo: no such library file `" + folder + "/*.own`\n"),
         1},
        {{"-c", "-f14062003", "/lib:" + folder + "/*.own"}, read, "", 0},
        {{"-c", "-f14062003", "/LIB=" + folder + "/family.own"}, read, "", 0},
    };
    for (const auto& c : cases) {
        RunOptions options;
        options.args = c.args;
        const RunResult result = run_tevo(options);
        // The last argument labels a failure, as the loop runs all rows inside one test.
        EXPECT_EQ(result.out, c.out) << c.args.back();
        EXPECT_EQ(result.err, c.err) << c.args.back();
        EXPECT_EQ(result.status, c.status) << c.args.back();
    }
}

// Whether `text` begins with the shape `shape`, where 'A' stands for a capital
// letter, 'a' for a small one, '9' for a digit, '_' for a digit or a blank, and
// every other character for itself.
bool begins_with_shape(const std::string& text, std::string_view shape) {
    // This check comes first so that `text[i]` stays within the text for each position of the
    // shape.
    if (text.size() < shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        // The marks are tested in turn and a character that is none of them must match itself.
        // `_9` accepts both ` 4` and `14`, but not `1 `.
        const bool fits = shape[i] == 'A'   ? c >= 'A' && c <= 'Z'
                          : shape[i] == 'a' ? c >= 'a' && c <= 'z'
                          : shape[i] == '9' ? digit
                          : shape[i] == '_' ? digit || c == ' '
                                            : c == shape[i];
        if (!fits) {
            return false;
        }
    }
    return true;
}

TEST(CliScreens, VersionShowsBuildAndTimeZone) {
    // Date and time change with each build, so just their shape is tested, as in `Jun 14 2003 at
    // 09:05:00`. The day has a blank in place of a leading zero, hence `_9`. The `a` of `at` also
    // counts as a mark here and accepts any small letter.
    constexpr std::string_view build_line = "\nCompiled on Aaa _9 9999 at 99:99:99 using ";
    // The macro is joined to the full stop by the compiler, which works only while it is a string
    // literal.
    const std::string toolchain = TEVO_TOOLCHAIN ".\n";
    // The line about having no folder of your own holds because the runs below pass neither HOME
    // nor XDG_DATA_HOME. The last two patterns are taken from the build's own constants, so the
    // test follows the configured install folders.
    const std::string tail = "\nTEVO\n" + project_lines +
                             "\n"
                             "Who is Jesus Christ?\n"
                             "   " TEVO_QUESTION_URL "\n"
                             "\n"
                             "Portions of this program are in the public domain or belong to "
                             "their authors.\n"
                             "For further information, see the enclosed documentation.\n"
                             "\n"
                             "Library files are read from the command line; when those give no "
                             "event,\n"
                             "from these patterns, in this order:\n"
                             "   ./*\n"
                             "   ./lib/*\n"
                             "   (no folder of your own: neither XDG_DATA_HOME nor HOME is an "
                             "absolute path)\n"
                             "   " +
                             std::string(site_library_folder) + "/*\n   " +
                             installed_library_pattern + "\n";
    const struct {
        bool set_tz;
        std::string tz;
        std::string line;
    } cases[] = {
        {false, "", "Unknown timezone.\n"},
        {true, "", "Environment variable 'TZ' set to ''.\n"},
        {true, "Europe/Paris", "Environment variable 'TZ' set to 'Europe/Paris'.\n"},
    };
    for (const auto& c : cases) {
        RunOptions options;
        // Both spellings of the switch are covered. The `-x` behind them would end in status 1 if
        // it were read, so status 0 shows that the version screen ends the run first.
        options.args = {"-f14062003", c.set_tz ? "-v" : "--version", "-x"};
        // With this off, TZ reaches the program just through the environment given below, so the
        // first case can run with no TZ at all and the second with an empty one, which print
        // different lines.
        options.set_tz = false;
        if (c.set_tz) {
            options.env["TZ"] = c.tz;
        }
        const RunResult result = run_tevo(options);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        // This has to be an ASSERT: the next line cuts off the banner's length, and substr throws
        // when the output is shorter than that.
        ASSERT_EQ(result.out.compare(0, banner.size(), banner), 0) << result.out;
        const std::string rest = result.out.substr(banner.size());
        ASSERT_TRUE(begins_with_shape(rest, build_line)) << rest;
        // From the end of the shape on, the text is fixed again and is compared exactly, to the
        // last byte.
        EXPECT_EQ(rest.substr(build_line.size()), toolchain + c.line + tail);
    }
}

TEST(CliOutput, FailedWriteIsAnError) {
    // A full device and a closed descriptor make the program report the error itself and exit with
    // 1. A broken pipe ends it by signal, before it can write a message; the status then follows
    // the shell's custom of 128 plus the signal number.
    const struct {
        RunOptions::Stdout out;
        std::string err;
        int status;
    } cases[] = {
        {RunOptions::Stdout::dev_full, "tevo: write error: No space left on device\n", 1},
        {RunOptions::Stdout::closed, "tevo: write error: Bad file descriptor\n", 1},
        {RunOptions::Stdout::broken_pipe, "", 128 + SIGPIPE},
    };
    for (const auto& c : cases) {
        // A report and the usage screen are both tried, since a failed write must be noticed
        // whichever of them is printed.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"-f14062003", "-l"}, std::vector<std::string>{"-h"}}) {
            RunOptions options;
            options.args = args;
            options.out = c.out;
            const RunResult result = run_tevo(options);
            EXPECT_EQ(result.err, c.err) << args[0];
            EXPECT_EQ(result.status, c.status) << args[0];
        }
    }
}

// A pipe that takes bytes more slowly than they come, and that is non-blocking,
// so that a write fails with EAGAIN when it is full: the report waits for
// room, and every byte arrives in its order, as through a blocking pipe. The
// report is long, shared among threads and lent to the pipe where it can be,
// and fills the pipe many times over.
TEST(CliOutput, NonBlockingPipeGetsEveryByteInOrder) {
    const tevo_test::TempFolder folder;
    std::string library;
    for (int i = 0; i < 40000; ++i) {
        // The running number makes each line unique, so a lost, doubled or misplaced piece changes
        // the result. Kinds alternate and years run from 1000 to 1999, which keeps them four
        // digits wide: i = 1001 gives `S06141001 event 1001`.
        library += (i % 2 == 0 ? "B0614" : "S0614") + std::to_string(1000 + i % 1000) + " event " +
                   std::to_string(i) + " of a long report through a slow pipe\n";
    }
    tevo_test::write_file(folder.path() + "/many.own", library);
    for (const bool page : {false, true}) {
        SCOPED_TRACE(page ? "the page" : "the report");
        RunOptions options;
        options.args = {"-f14062003", "many.own"};
        options.cwd = folder.path();
        if (page) {
            // This value, in capitals, turns the output into the web page; in the table above the
            // same text in small letters leaves the plain report.
            options.env["GATEWAY_INTERFACE"] = "CGI/1.1";
            // Dated, so that the page's freshness time is the same in every run.
            options.env["QUERY_STRING"] = "date=2003-06-14";
        }
        // The run through an ordinary pipe supplies the expected bytes, so it must come before the
        // option for the non-blocking pipe is set. Both runs share the remaining options.
        const RunResult blocking = run_tevo(options);
        ASSERT_EQ(blocking.status, 0) << blocking.err;
        // More than 2 MiB is required, far beyond what a pipe holds by default. With a short
        // report the pipe might never be full and the runs below would prove nothing.
        ASSERT_GT(blocking.out.size(), std::size_t{2} << 20);
        options.nonblocking_pipe = true;
        // The reader goes once at full speed and once with a pause between reads, so that the
        // writer meets both a pipe that empties quickly and one that stays full.
        for (const int pause : {0, 20}) {
            SCOPED_TRACE(pause);
            options.read_pause_microseconds = pause;
            const RunResult result = run_tevo(options);
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.status, 0);
            // The comparison sits inside EXPECT_TRUE so that a failure prints the two sizes and
            // not megabytes of text. Both sides pass through the same function, so what it takes
            // out can't cause a difference.
            EXPECT_TRUE(tevo_test::page_without_cache_headers(result.out) ==
                        tevo_test::page_without_cache_headers(blocking.out))
                << result.out.size() << " bytes, not " << blocking.out.size();
        }
    }
}

// Without a forced date the day comes from the clock in the time zone of TZ.
std::string debug_date_line(std::time_t when) {
    // localtime_r uses the zone of the test process and needn't read TZ again itself, so the
    // caller sets TZ and calls tzset() first. In the result years count from 1900 and months from
    // 0: 103, 5 and 14 become `2003-6-14`, without leading zeros.
    std::tm local{};
    localtime_r(&when, &local);
    return "debug: raw date: " + std::to_string(local.tm_year + 1900) + "-" +
           std::to_string(local.tm_mon + 1) + "-" + std::to_string(local.tm_mday) + "\n";
}

TEST(CliClock, TodayInTheLocalTimeZone) {
    // Pacific/Kiritimati is 14 hours ahead of UTC. Etc/GMT+12 is 12 hours behind, as the sign in
    // such names is reversed. With 26 hours between them these two zones never share a date, so a
    // program that ignored TZ would fail in at least one round.
    for (const char* zone : {"UTC", "Pacific/Kiritimati", "Etc/GMT+12"}) {
        RunOptions options;
        options.env["TZ"] = zone;
        options.args = {"-c", "-l", "+d"};
        // The clock is read on both sides of the run, so the moment at which the program read it
        // lies in between.
        const std::time_t before = std::time(nullptr);
        const RunResult result = run_tevo(options);
        const std::time_t after = std::time(nullptr);
        // The zone is now set in the test process as well, because debug_date_line() works there
        // and not in the program that was run.
        setenv("TZ", zone, 1);
        tzset();
        // The run may straddle a midnight of the zone.
        const std::string first_line = result.out.substr(0, result.out.find('\n') + 1);
        EXPECT_TRUE(first_line == debug_date_line(before) || first_line == debug_date_line(after))
            << zone << ": " << first_line;
        EXPECT_EQ(result.status, 0);
    }
    // The zone of the last round is taken away again so that later tests in this process don't
    // inherit it.
    unsetenv("TZ");
    tzset();
}

// The guide shows every line for 14 June 2003, in its order.
TEST(CliCalendars, EveryLineAsTheGuideShows) {
    std::ifstream file(TEVO_SOURCE_DIR "/doc/guide.md");
    const std::string guide((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // The sample is found by this sentence, so rewording it in the guide breaks the test, and a
    // change to a calendar line has to be made in the guide as well.
    const std::string lead = "`tevo -f14062003 -l +call` prints (with `TZ=UTC`):";
    const std::size_t at = guide.find(lead);
    ASSERT_NE(at, std::string::npos);
    // The 4 is the length of the fence with its line break, so the sample starts on the line after
    // it. The fence must be bare: one with a language name wouldn't match.
    const std::size_t start = guide.find("```\n", at) + 4;
    const std::size_t end = guide.find("```\n", start);
    ASSERT_NE(end, std::string::npos);
    RunOptions options;
    options.args = {"-f14062003", "-l", "+call"};
    const RunResult result = run_tevo(options);
    EXPECT_EQ(result.status, 0);
    // `end` is where the closing fence begins, so the piece keeps the line break of its last line
    // and matches the output exactly.
    EXPECT_EQ(result.out, guide.substr(start, end - start));
}

} // namespace
