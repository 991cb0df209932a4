// The library stage end to end, on the built program: which files are read, the
// sections and their switches, the fallback pass, and the wrap on a terminal.
#include "page_sections.h"
#include "run_tevo.h"
#include "sanitized.h"
#include "temp_folder.h"

#include "front/install_folders.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;
using tevo_test::RunResult;
using tevo_test::write_file;

// Each piece begins with the blank line that sets it off from what stands before, so the tests can
// join the pieces in the order of the report without adding anything between them.
const std::string closing = "\nThat's all for today.\n";
const std::string no_events = "\nNo birthdays or other events found for today.\n";
const std::string birthdays = "\nHappy Birthday to...\n";
const std::string anniversaries = "\nOn this day...\n";

// Three lines are of 14 June, the day run() selects. The last is of another day and must not show
// in its reports.
const std::string family = "B06141929 Otto Brandauer\n"
                           "S06141969 The bridge opens\n"
                           "B0614     The town cat\n"
                           "B07011950 Someone of another day\n";
// Events without a year stand before those with one, so the cat comes first although its line is
// the third of the file.
const std::string family_birthdays = birthdays + "The town cat\nIn 1929 Otto Brandauer\n";
const std::string family_anniversaries = anniversaries + "In 1969 The bridge opens\n";

class LibraryStage : public testing::Test {
  protected:
    // Each test has a fixture, and so a folder, of its own. A test that needs other events writes
    // over this file or removes it, without any effect on the next test.
    void SetUp() override { write_file(folder + "/family.own", family); }

    // Runs on 14 June 2003 in the test's folder, without calendar lines.
    RunResult run(std::vector<std::string> args, RunOptions options = {}) {
        // This replaces any arguments the caller has set in the options: they belong in `args`.
        // The fixed switches come first, so that a later one overrides them, as "-f01032003" does
        // for the date.
        options.args = {"-c", "-f14062003"};
        options.args.insert(options.args.end(), args.begin(), args.end());
        // Names such as "family.own" are relative to this folder, and the fallback patterns that
        // begin with "./" search it too.
        options.cwd = folder;
        return run_tevo(options);
    }

    // Runs as run() does and expects `out`, nothing on standard error and exit
    // status 0.
    void expect_report(const std::vector<std::string>& args, const std::string& out,
                       const std::map<std::string, std::string>& env = {}) {
        SCOPED_TRACE(args.empty() ? "(no arguments)" : args.front());
        RunOptions options;
        options.env = env;
        const RunResult result = run(args, options);
        EXPECT_EQ(result.out, out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }

    // Members are initialised in the order of their declaration, so scratch has to stand before
    // folder, which takes its path.
    const tevo_test::TempFolder scratch;
    const std::string folder = scratch.path();
};

// "-l" drops both sections, "-lb" the birthdays and "-le" the other events, in either letter case.
// Switches apply from left to right, so "+lb" after "-l" brings back the birthdays alone. The line
// that no events were found does not appear when the sections are switched off.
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
        expect_report(c.args, c.out);
    }
}

TEST_F(LibraryStage, NoEventsLine) {
    // With its only file gone the folder gives the fallback patterns nothing, which is not the
    // same as a run with "-l": here the report says that it found no events.
    std::filesystem::remove(folder + "/family.own");
    EXPECT_EQ(run({}).out, no_events + closing);
    RunOptions html;
    // This variable of the CGI standard makes the program answer with a page, and page_main()
    // takes out the part that holds the report.
    html.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    EXPECT_EQ(tevo_test::page_main(run({}, html).out),
              "<p>No birthdays or other events found for today.</p>\n"
              "<p>That's all for today.</p>\n");
}

// Nothing named on the command line: the current folder and ./lib are read.
TEST_F(LibraryStage, FallbackPatterns) {
    // The suffix .JUN is taken in upper case as well. Both files are found without being named,
    // and their events are merged in order of the year, not file by file.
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
    // The three events of family.own, also of this day, are missing here, which shows that the
    // fallback patterns were not searched.
    EXPECT_EQ(run({"mine.all"}).out, anniversaries + "In 2003 Mine\n" + closing);
    const RunResult result = run({"+d", "other.all"});
    const std::string searched = "debug: searching database `other.all`...\n";
    const auto first = result.out.find(searched);
    ASSERT_NE(first, std::string::npos) << result.out;
    // Searching on from just past the first hit finds the line only if the named file was read a
    // second time.
    EXPECT_NE(result.out.find(searched, first + 1), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("debug: searching database `./family.own`...\n"), std::string::npos);
    EXPECT_NE(result.out.find("debug: searching database `./mine.all`...\n"), std::string::npos);
    // Three events come from family.own and one from mine.all. Reading other.all twice adds none.
    EXPECT_NE(result.out.find("\ndebug: 4 total events\n"), std::string::npos);
}

// Read twice, a file gives its events twice; identical events of a day show once.
TEST_F(LibraryStage, FilesNamedTwiceAreReadTwice) {
    EXPECT_EQ(run({"-lb", "family.own", "-lib:family.own"}).out,
              anniversaries + "In 1969 The bridge opens\n" + closing);
    const std::string trace = run({"-lb", "family.own", "-lib:family.own", "+d"}).out;
    const std::string searched = "debug: searching database `family.own`...";
    // The first and the last occurrence differ only if the file was searched at least twice. If
    // the trace never named it, both would be npos and the check would fail as well.
    EXPECT_NE(trace.find(searched), trace.rfind(searched));
}

// Identical events of a day show once, across files and within one, for every
// day ahead too; a difference of kind, year, text or letter case keeps both.
TEST_F(LibraryStage, IdenticalEventsShowOnce) {
    std::filesystem::create_directory(folder + "/lib");
    write_file(folder + "/lib/births.jun", "B06141929 Otto Brandauer\nB06151929 Otto\n");
    // The second and third lines join to "Otto Brandauer", the same text as the first, so events
    // are compared after their continuations are added. The S line differs in kind and goes to the
    // section that "-le" leaves out; the one in small letters differs in its text and stays.
    write_file(folder + "/more.own", "B06141929 Otto Brandauer\nB06141929 Otto\n"
                                     "B06141929CBrandauer\nS06141929 Otto Brandauer\n"
                                     "B06141929 otto brandauer\nB06151929 Otto\n");
    EXPECT_EQ(run({"-le", "family.own", "more.own", "lib/births.jun"}).out,
              birthdays + "The town cat\nIn 1929 Otto Brandauer\nIn 1929 otto brandauer\n" +
                  closing);
    // The birthday of 15 June stands in both files and shows once, so duplicates are dropped on a
    // day ahead too. The town cat is missing because family.own is not named in this run.
    EXPECT_EQ(run({"-le", "+a1", "more.own", "lib/births.jun"}).out,
              birthdays + "Sat Jun 14 In 1929 Otto Brandauer\nSat Jun 14 In 1929 otto brandauer\n" +
                  "Sun Jun 15 In 1929 Otto\n" + closing);
}

TEST_F(LibraryStage, LibSwitchTakesPatterns) {
    std::filesystem::create_directory(folder + "/sub");
    write_file(folder + "/sub/b.own", "S06142001 From b\n");
    write_file(folder + "/sub/a.own", "S06142002 From a\n");
    write_file(folder + "/sub/c.txt", "S06142003 Not a library\n");
    // The switch is taken in upper case and with "=" as well as ":". The wildcard also matches
    // c.txt, which is passed over for its suffix. The events follow their years, so 2001 from
    // b.own comes before 2002 from a.own.
    EXPECT_EQ(run({"-lb", "-LIB=sub/*"}).out,
              anniversaries + "In 2001 From b\nIn 2002 From a\n" + closing);
    // Too short to name anything: nothing queued, so the fallback finds family.own.
    EXPECT_EQ(run({"-lb", "-lib"}).out, family_anniversaries + closing);
}

TEST_F(LibraryStage, FoldersAndUnreadableFilesInTheQueue) {
    // This folder has the suffix of a library and matches the pattern, but it is no file to read
    // and has to be skipped without a message.
    std::filesystem::create_directory(folder + "/old.all");
    write_file(folder + "/locked.own", "S06142003 Locked away\n");
    chmod((folder + "/locked.own").c_str(), 0);
    const RunResult result = run({"-lb", "-lib:*"});
    // Permission bits do not hold back the superuser, so locked.own is read after all and the
    // expectations below would not fit.
    if (geteuid() == 0) {
        EXPECT_EQ(result.err, ""); // root reads it all the same
        return;
    }
    EXPECT_EQ(result.err, "tevo: unable to open `locked.own` for reading\n");
    EXPECT_EQ(result.out, family_anniversaries + closing);
    // One file that cannot be opened makes the run end with status 1, although the report itself
    // is printed to the end.
    EXPECT_EQ(result.status, 1);
}

// Reading /proc/self/mem from its start fails with EIO, for the superuser too.
TEST_F(LibraryStage, ReadErrorsAreReportedOnceAndEndTheRunWithStatusOne) {
    std::filesystem::create_symlink("/proc/self/mem", folder + "/broken.own");
    const std::string message = "tevo: unable to read `broken.own`: Input/output error\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        // Alone, it yields no event, and the fallback, which would read family.own
        // and broken.own again, does not run.
        {{"broken.own"}, no_events + closing},
        {{"-lb", "broken.own", "family.own"}, family_anniversaries + closing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const RunResult result = run(c.args);
        EXPECT_EQ(result.out, c.out);
        // Comparing the whole of standard error also shows that the message is printed only once.
        EXPECT_EQ(result.err, message);
        EXPECT_EQ(result.status, 1);
    }
}

TEST_F(LibraryStage, HtmlSectionsEscapeTheText) {
    // The text holds the four characters "<", ">", "&" and the double quote, each of which has to
    // come out as its entity, so that a library cannot put markup into the page.
    write_file(folder + "/family.own", "B06141929 Otto <b>&\"friends\"</b>\nS06141969 A & B\n");
    RunOptions html;
    html.env["GATEWAY_INTERFACE"] = "CGI/1.1";
    EXPECT_EQ(tevo_test::page_main(run({}, html).out),
              "<h2>Happy Birthday to...</h2>\n<ul>\n"
              "<li>In 1929 Otto &lt;b&gt;&amp;&quot;friends&quot;&lt;/b&gt;</li>\n</ul>\n"
              "<h2>On this day...</h2>\n<ul>\n"
              "<li>In 1969 A &amp; B</li>\n</ul>\n"
              "<p>That's all for today.</p>\n");
}

TEST_F(LibraryStage, AgesOnTheirDay) {
    write_file(folder + "/family.own", "B06141929 Otto\n"
                                       "B0614     The town cat\n"
                                       "B06142003 Born this day\n"
                                       "B06142010 Not born yet\n"
                                       "S0614 -44 Long ago\n"
                                       "S06142002 Last year\n");
    // An age is the difference of the years: 2003 - 1929 = 74. Across the era it is one less, as
    // there is no year 0: 44 + 2003 - 1 = 2046. Events without a year, of this year or of a later
    // one show none.
    const RunResult result = run({"+y", "family.own"});
    EXPECT_EQ(result.out, birthdays +
                              "The town cat\nIn 1929 Otto (74th birthday)\nIn 2003 Born this day\n"
                              "In 2010 Not born yet\n" +
                              anniversaries +
                              "In  -44 Long ago (2046th anniversary)\n"
                              "In 2002 Last year (1st anniversary)\n" +
                              closing);
    // The closing bracket makes the search fit the note of an age and not the heading. The later
    // "-y" cancels "+y".
    EXPECT_EQ(run({"+y", "-y", "family.own"}).out.find("birthday)"), std::string::npos);
}

// A text cannot drive the terminal: its control characters print as "?".
TEST_F(LibraryStage, ControlCharactersInTheTextReport) {
    // The last literal is split before "2J" because a hexadecimal escape takes in every hex digit
    // that follows, and the 2 would become part of \x9b. The octets C2 9B are one control
    // character, U+009B, and so print as one "?".
    write_file(folder + "/family.own", "B06141929 Otto\x1b]0;owned\x07 Brandauer\n"
                                       "S06141969 Red\x1b[31m\x7f bridge \xc2\x9b"
                                       "2J\n");
    EXPECT_EQ(run({"family.own"}).out, birthdays + "In 1929 Otto?]0;owned? Brandauer\n" +
                                           anniversaries + "In 1969 Red?[31m? bridge ?2J\n" +
                                           closing);
}

// The user's library folder and the site's are read with the other fallback
// patterns; a folder that is missing, or a HOME that is no absolute path, is
// passed over without a word.
TEST_F(LibraryStage, UserLibraryFolder) {
    namespace fs = std::filesystem;
    // The brackets and the star are characters a folder name may hold but that mean something in a
    // pattern. They have to be taken literally when the pattern of the user's folder is built from
    // HOME.
    const std::string home = folder + "/h[o]me*";
    fs::create_directories(home + "/.local/share/tevo");
    write_file(home + "/.local/share/tevo/mine.own", "S06142003 From my own folder\n");
    // What the home folder's name would match as a wildcard pattern.
    fs::create_directories(folder + "/homeX/.local/share/tevo");
    write_file(folder + "/homeX/.local/share/tevo/wrong.own", "S06142003 Wrong folder\n");
    fs::create_directories(folder + "/xdg/tevo");
    write_file(folder + "/xdg/tevo/data.own", "S06142003 From XDG_DATA_HOME\n");
    const std::string mine = "In 2003 From my own folder\n";
    const std::string xdg = "In 2003 From XDG_DATA_HOME\n";
    const std::string family_only = family_birthdays + family_anniversaries + closing;
    // An absolute XDG_DATA_HOME takes the place of the folder under HOME; a relative or empty one
    // is ignored and HOME is used. The relative "h[o]me*" does exist in the current folder, so
    // that case fails if a relative HOME is ever followed.
    const struct {
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{{"HOME", home}}, {}, family_birthdays + family_anniversaries + mine + closing},
        {{{"HOME", home}, {"XDG_DATA_HOME", folder + "/xdg"}},
         {},
         family_birthdays + family_anniversaries + xdg + closing},
        {{{"HOME", home}, {"XDG_DATA_HOME", "xdg"}},
         {},
         family_birthdays + family_anniversaries + mine + closing},
        {{{"HOME", home}, {"XDG_DATA_HOME", ""}},
         {},
         family_birthdays + family_anniversaries + mine + closing},
        {{}, {}, family_only},
        {{{"HOME", ""}}, {}, family_only},
        {{{"HOME", "h[o]me*"}}, {}, family_only},
        {{{"HOME", folder + "/nosuch"}}, {}, family_only},
        // Files named on the command line that give events keep the folders unread.
        {{{"HOME", home}}, {"family.own"}, family_only},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env.count("HOME") != 0 ? c.env.at("HOME") : "(no HOME)");
        expect_report(c.args, c.out, c.env);
    }
}

TEST_F(LibraryStage, UnreadableUserLibraryFolderIsPassedOver) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads any folder";
    }
    const std::string own = folder + "/home/.local/share/tevo";
    std::filesystem::create_directories(own);
    write_file(own + "/mine.own", "S06142003 Behind a locked folder\n");
    // With mode 0 the folder exists but cannot be listed. The report must be the same as if it
    // were missing, with nothing on standard error and status 0.
    chmod(own.c_str(), 0);
    expect_report({}, family_birthdays + family_anniversaries + closing,
                  {{"HOME", folder + "/home"}});
    // Without its permissions the folder could not be listed and emptied afterwards.
    // expect_report() only records failures and does not end the test, so this line is reached
    // when the report is wrong too.
    chmod(own.c_str(), 0755);
}

// A link planted in a folder others may write to is not followed, a dangling
// one ends no run with a failure: each is named in a warning, and what the
// folder holds besides is read.
TEST_F(LibraryStage, UntrustedFilesOfTheUserFolderArePassedOver) {
    const std::string own = folder + "/xdg/tevo";
    std::filesystem::create_directories(own);
    write_file(own + "/mine.own", "S06142003 From my own folder\n");
    std::filesystem::create_symlink("nowhere", own + "/dangling.own");
    const std::string open = folder + "/open";
    std::filesystem::create_directory(open);
    // The mode is set in a step of its own because the umask, which commonly removes the write
    // permission of others, applies when a folder is created but not to chmod().
    chmod(open.c_str(), 0777);
    write_file(open + "/planted.own", "S06142003 Planted\n");
    std::filesystem::create_symlink(open + "/planted.own", own + "/planted.own");
    // The family's events would otherwise mix with the one expected from the user's folder.
    std::filesystem::remove(folder + "/family.own");
    RunOptions options;
    options.env = {{"XDG_DATA_HOME", folder + "/xdg"}};
    const RunResult result = run({}, options);
    EXPECT_EQ(result.out, anniversaries + "In 2003 From my own folder\n" + closing);
    EXPECT_EQ(result.err, "warning: `" + own + "/dangling.own` not read: it leads to no file\n" +
                              "warning: `" + own + "/planted.own` not read: others than its " +
                              "owner may write to its folder\n");
    // Unlike a file of the queue that cannot be opened, which ends the run with status 1, files
    // passed over here leave the status at 0.
    EXPECT_EQ(result.status, 0);
}

// Threads keep more in memory at once than one thread alone, and reserve
// address space for their stacks and memory: under a limit of address space the
// run on every processor still keeps all that a run on one processor keeps, and
// prints the same report, whatever the limit leaves out.
TEST_F(LibraryStage, ThreadsKeepWhatOneProcessorKeepsUnderAnAddressSpaceLimit) {
    if (tevo_test::sanitized) {
        GTEST_SKIP() << "a sanitizer's shadow memory takes more than the limit";
    }
    std::string library;
    const char* const words[] = {"Clara", "inkwell", "upland", "Otto", "carder", "lantern"};
    // Builds 30 MiB of lines, a large part of the smaller limit. Days stop at 28, so each date
    // exists in its month. The line for i = 0 begins with "S01011000 ", where the blank is the
    // column for the day of the week.
    for (int i = 0; library.size() < (std::size_t{30} << 20); ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "%c%02d%02d%04d ", i % 3 == 0 ? 'S' : 'B', 1 + i % 12,
                      1 + i / 12 % 28, 1000 + i % 1000);
        library += date;
        for (int w = 0; w < 6; ++w) {
            // As 7 leaves 1 when divided by 6, the six words come in their order, beginning one
            // further on with each line: i = 0 begins with "Clara", i = 1 with "inkwell".
            library += words[(i + w * 7) % 6];
            library += ' ';
        }
        // The number makes each text different, so that no event is dropped as a duplicate and all
        // of them compete for memory.
        library += std::to_string(i) + "\n";
    }
    write_file(folder + "/large.own", library);
    library.clear();
    for (const unsigned long long megabytes : {128ULL, 192ULL}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MiB");
        RunOptions options;
        // The limit is in octets, and a shift by 20 turns MiB into them: 128 becomes 134,217,728.
        options.address_space_limit = megabytes << 20;
        options.one_processor = true;
        // The 366 days ahead reach from 14 June 2003 to 14 June 2004 and so take in every date of
        // the file. The run on one processor comes first and sets what the other has to match,
        // errors and status included.
        const RunResult alone = run({"+a366", "large.own"}, options);
        options.one_processor = false;
        const RunResult shared = run({"+a366", "large.own"}, options);
        EXPECT_EQ(shared.err, alone.err);
        EXPECT_EQ(shared.status, alone.status);
        // The reports are compared inside EXPECT_TRUE because EXPECT_EQ would print both,
        // megabytes long, when they differ. The message gives their sizes instead.
        EXPECT_TRUE(shared.out == alone.out)
            << shared.out.size() << " bytes, not " << alone.out.size();
    }
}

TEST_F(LibraryStage, DebugTracesEveryPattern) {
    RunOptions options;
    // Setting HOME makes the pattern of the user's folder known to the test. That folder is never
    // created here, and its pattern still has to appear in the trace.
    options.env["HOME"] = folder;
    const std::string out = run({"+d"}, options).out;
    for (const std::string& pattern :
         {std::string("./*"), std::string("./lib/*"), folder + "/.local/share/tevo/*",
          std::string(site_library_folder) + "/*", std::string(installed_library_pattern)}) {
        EXPECT_NE(out.find("debug: searched pattern `" + pattern + "`: "), std::string::npos)
            << pattern << "\n"
            << out;
    }
    EXPECT_NE(out.find("debug: searched pattern `./*`: 1 library file\n"), std::string::npos);
}

// Whether `text` is one JSON value (RFC 8259), blanks around it allowed: a
// parser of its own, so that the check needs no program of the machine.
class JsonCheck {
  public:
    // Only a reference is kept, so the text has to outlive the checker. An object serves for one
    // call of whole(), since nothing sets the position back to the start.
    explicit JsonCheck(const std::string& text) : text_(text) {}

    // The comma operator skips the blanks at the end before the position is compared. Anything
    // left after the value, such as a line of the debug trace, makes the text fail.
    bool whole() { return value() && (blanks(), at_ == text_.size()); }

  private:
    void blanks() {
        while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr) {
            ++at_;
        }
    }
    // Skips blanks, then steps over `c` if it comes next. On false the position stays at the
    // character that did not fit, so a caller can use this for an optional sign or comma as well
    // as for a bracket it requires.
    bool take(char c) {
        blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Skips no blanks itself: value() has done so and has made sure that the position is inside
    // the text, which compare() needs in order not to throw. A word cut off by the end, such as
    // "tru", compares as unequal.
    bool word(std::string_view w) {
        if (text_.compare(at_, w.size(), w) != 0) {
            return false;
        }
        at_ += w.size();
        return true;
    }
    // Needs at least one digit, which is why a lone "-" or a number that ends in its point is
    // refused.
    bool digits() {
        const std::size_t from = at_;
        // The cast is needed because isdigit() is undefined for the negative values a char of 0x80
        // and up may have.
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
        return at_ > from;
    }
    // Takes an optional sign, digits, an optional fraction and an optional exponent. For "-2.5e3"
    // these are "-", "2", ".5" and "e3"; once a point or an "e" is taken, digits have to follow.
    bool number() {
        take('-');
        if (!digits()) {
            return false;
        }
        if (take('.') && !digits()) {
            return false;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
                ++at_;
            }
            return digits();
        }
        return true;
    }
    bool string() {
        if (!take('"')) {
            return false;
        }
        while (at_ < text_.size()) {
            // The position moves past each character as it is read, so at the closing quote it
            // already stands behind the string. The unsigned type keeps octets of 0x80 and up from
            // looking smaller than a blank below.
            const auto c = static_cast<unsigned char>(text_[at_++]);
            if (c == '"') {
                return true;
            }
            // JSON allows control characters in a string only as escapes, so a raw tab or line
            // feed refuses the text.
            if (c < ' ') {
                return false;
            }
            if (c != '\\') {
                continue;
            }
            if (at_ >= text_.size()) {
                return false;
            }
            const char escape = text_[at_++];
            if (escape == 'u') {
                constexpr std::size_t hex_digits = 4;
                for (std::size_t i = 0; i < hex_digits; ++i, ++at_) {
                    if (at_ >= text_.size() ||
                        !std::isxdigit(static_cast<unsigned char>(text_[at_]))) {
                        return false;
                    }
                }
            } else if (std::strchr("\"\\/bfnrt", escape) == nullptr) {
                return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }
    // The members of an object or the items of an array, up to `close`.
    bool items(char close, bool named) {
        // An empty object or array closes at once. This is the only place where a bracket may
        // close without a value before it: after a comma the loop asks for another member, so
        // "{\"a\": 1,}" fails at its brace.
        if (take(close)) {
            return true;
        }
        do {
            // A member of an object has a name and a colon before its value; for an array `named`
            // is false and this is passed over.
            if (named && !(string() && take(':'))) {
                return false;
            }
            if (!value()) {
                return false;
            }
        } while (take(','));
        return take(close);
    }
    // The first character that is not blank decides which rule applies. Objects and arrays go
    // through items(), which calls back here for each value inside, so the recursion is as deep as
    // the nesting. What begins like nothing else is tried as a number, and "debug:" fails there
    // for want of a digit.
    bool value() {
        blanks();
        if (at_ >= text_.size()) {
            return false;
        }
        switch (text_[at_]) {
        case '{':
            return take('{') && items('}', true);
        case '[':
            return take('[') && items(']', false);
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }

    const std::string& text_;
    // The next octet to read. It only moves forward, and a rule that has failed may leave it in
    // the middle, so callers give up on false and try no other rule.
    std::size_t at_ = 0;
};

// The texts with a debug line before or after the document are what DebugTraceBesideJson depends
// on: the checker has to refuse them for that test to mean anything.
TEST(JsonCheck, TellsDocumentsFromOtherTexts) {
    const struct {
        std::string text;
        bool json;
    } cases[] = {
        {"{\"a\": [1, -2.5e3, true, null, \"x\\u00e9\\n\"], \"b\": {}}\n", true},
        {"[]", true},
        {"debug: raw date\n{\"a\": 1}", false},
        {"{\"a\": 1}\ndebug: 5 total events\n", false},
        {"{\"a\": 1,}", false},
        {"[\"tab\tinside\"]", false},
        {"[\"\\x\"]", false},
        {"[01]", true}, // digits() takes the run; what tevo writes never has one
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonCheck(c.text).whole(), c.json) << c.text;
    }
}

TEST_F(LibraryStage, JsonReport) {
    // The first text has quotes, a backslash and an escape character, each of which needs escaping
    // in JSON. The event of 2010 lies after the selected day and so has no age to give.
    write_file(folder + "/family.own", "B06141929 Otto \"the\" \\ Brandauer\x1b[0m\n"
                                       "B0614     The town cat\n"
                                       "S06142010 Later\n"
                                       "S06141969 The bridge opens\n"
                                       "B02291960 Leap\n");
    // This piece and those below stop before the closing brace, so that a case can add the fields
    // that depend on its switches, in the order "dated", "age", "own".
    const std::string leap = "{\"date\": \"2003-03-01\",\n \"calendars\": [],\n"
                             " \"events\": [\n  {\"date\": \"2003-03-01\", \"kind\": "
                             "\"birthday\", \"year\": 1960, \"text\": \"Leap\"";
    const std::string calendars = "{\"date\": \"2003-06-14\",\n"
                                  " \"calendars\": [\n"
                                  "  {\"calendar\": \"Gregorian\", \"text\": \"Saturday, June 14, "
                                  "AD 2003\"},\n"
                                  "  {\"calendar\": \"JDN\", \"text\": \"2,452,805\"}],\n";
    // A missing year is written as null and the field is not left out.
    const std::string cat = "  {\"date\": \"2003-06-14\", \"kind\": \"birthday\", \"year\": null, "
                            "\"text\": \"The town cat\"";
    const std::string otto = "  {\"date\": \"2003-06-14\", \"kind\": \"birthday\", \"year\": "
                             "1929, \"text\": \"Otto \\\"the\\\" \\\\ Brandauer\\u001b[0m\"";
    const std::string bridge = "  {\"date\": \"2003-06-14\", \"kind\": \"anniversary\", \"year\": "
                               "1969, \"text\": \"The bridge opens\"";
    const std::string later = "  {\"date\": \"2003-06-14\", \"kind\": \"anniversary\", \"year\": "
                              "2010, \"text\": \"Later\"";
    // Each event says whether it is of the user's own libraries.
    const std::string own = ", \"own\": true";
    // "age" appears only with "+y": 2003 - 1969 = 34, and null for the event still to come. "-l"
    // leaves an empty list of events and not a missing one, and "-j" after "+j" returns to the
    // plain report. "dated" appears only when the day shown is not the one in the file, so not on
    // 29 February 2004.
    const struct {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string out;
    } cases[] = {
        {{"+cgr", "+cjd", "+j", "family.own"},
         {},
         calendars + " \"events\": [\n" + cat + own + "},\n" + otto + own + "},\n" + bridge + own +
             "},\n" + later + own + "}]}\n"},
        {{"+cgr", "+cjd", "+j", "+y", "-lb", "family.own"},
         {},
         calendars + " \"events\": [\n" + bridge + ", \"age\": 34" + own + "},\n" + later +
             ", \"age\": null" + own + "}]}\n"},
        {{"+cgr", "+cjd", "+j", "-l", "family.own"}, {}, calendars + " \"events\": []}\n"},
        {{"+j", "family.own", "-j", "-l"}, {}, closing},
        // Posted, so that the answer carries no validators for a cache, which
        // change with the time (the page's tests check them).
        {{"+cgr", "+cjd", "+J", "-l"},
         {{"GATEWAY_INTERFACE", "CGI/1.1"}, {"REQUEST_METHOD", "POST"}},
         "Content-Type: application/json; charset=utf-8\n\n" + calendars + " \"events\": []}\n"},
        {{"+cgr", "+cjd", "+j", "-l", "-f2003-06-14"}, {}, calendars + " \"events\": []}\n"},
        // 29 February on 1 March of a common year says which day its file gives.
        {{"+j", "-f01032003", "family.own"}, {}, leap + ", \"dated\": \"--02-29\"" + own + "}]}\n"},
        {{"+j", "+y", "-f01032003", "family.own"},
         {},
         leap + ", \"dated\": \"--02-29\", \"age\": 43" + own + "}]}\n"},
        {{"+j", "-f29022004", "family.own"},
         {},
         "{\"date\": \"2004-02-29\",\n \"calendars\": [],\n \"events\": [\n  {\"date\": "
         "\"2004-02-29\", \"kind\": \"birthday\", \"year\": 1960, \"text\": \"Leap\", "
         "\"own\": true}]}\n"},
    };
    for (const auto& c : cases) {
        expect_report(c.args, c.out, c.env);
    }
}

// The debug trace leaves the JSON document whole: it goes to standard error.
TEST_F(LibraryStage, DebugTraceBesideJson) {
    const struct {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
    } cases[] = {
        {{"+d", "+j", "+y", "+call", "family.own"}, {}},
        {{"+j", "+d", "-f15062003", "+a2", "-lib:nosuch*.own"}, {}},
        {{"+d", "+j", "+cgr"}, {{"GATEWAY_INTERFACE", "CGI/1.1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        RunOptions options;
        options.env = c.env;
        const RunResult result = run(c.args, options);
        std::string document = result.out;
        if (!c.env.empty()) {
            // A page begins with its header lines, which end at the first empty line. The two line
            // feeds stay and count as blanks. If there were no empty line, npos would erase
            // everything, and the check below would fail on an empty text.
            document.erase(0, document.find("\n\n"));
        }
        EXPECT_TRUE(JsonCheck(document).whole()) << result.out;
        // Shows that the trace was written at all; otherwise a run that ignored "+d" would pass.
        EXPECT_NE(result.err.find("debug: "), std::string::npos) << result.err;
        EXPECT_EQ(result.status, 0);
    }
}

// With days ahead every event shows its day; the days come in order within each
// section, each day's events in the order of its own report.
TEST_F(LibraryStage, DaysAhead) {
    // The lines are out of order in date and kind, so the order of the report cannot come from the
    // file. The digit 1 before the text limits an event to Mondays: 15 June 2003 is a Sunday and
    // 16 June a Monday, so only the second of the two shows.
    write_file(folder + "/family.own", "B06161950 Sixteen\n"
                                       "B06141929 Otto\n"
                                       "S06151950 Fifteen,\n"
                                       "S06151950Ccontinued\n"
                                       "S0615    1Only on a Monday\n"
                                       "S0616    1Monday the 16th\n"
                                       "B06151900 Fifteen too\n"
                                       "B0614     The town cat\n"
                                       "B02291960 Leap\n"
                                       "B12311999 New Year's Eve\n"
                                       "S01011901 New century\n"
                                       // A line of another day between an event
                                       // and its continuation, as in a one-day run.
                                       "B07011950 July\n"
                                       "B06301929 June\n"
                                       "B07011950Cthe first\n");
    // An age follows the year of the event's own day: 1 January 2000 gives 2000 - 1901 = 99,
    // though the run begins in 1999. In 2003 the leap day's event moves to 1 March and names its
    // date, in 2004 it shows on 29 February without a note. "the first" joins the July event, not
    // the June line just before it. "-a" after "+a3" returns to one day, without the days in
    // front.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"+a2", "family.own"},
         birthdays +
             "Sat Jun 14 The town cat\nSat Jun 14 In 1929 Otto\nSun Jun 15 In 1900 Fifteen too\n"
             "Mon Jun 16 In 1950 Sixteen\n" +
             anniversaries + "Sun Jun 15 In 1950 Fifteen, continued\nMon Jun 16 Monday the 16th\n" +
             closing},
        {{"+a1", "-lb", "+y", "family.own"},
         anniversaries + "Sun Jun 15 In 1950 Fifteen, continued (53rd anniversary)\n" + closing},
        {{"-f27022003", "+a2", "-le", "family.own"},
         birthdays + "Sat Mar  1 In 1960 Leap (29 February)\n" + closing},
        {{"-f27022004", "+a2", "-le", "family.own"},
         birthdays + "Sun Feb 29 In 1960 Leap\n" + closing},
        {{"-f31121999", "+a", "+y", "family.own"},
         birthdays + "Fri Dec 31 In 1999 New Year's Eve\n" + anniversaries +
             "Sat Jan  1 In 1901 New century (99th anniversary)\n" + closing},
        {{"+a3", "-a", "-le", "family.own"}, birthdays + "The town cat\nIn 1929 Otto\n" + closing},
        {{"-f30062003", "+a1", "-le", "family.own"},
         birthdays + "Mon Jun 30 In 1929 June\nTue Jul  1 In 1950 July the first\n" + closing},
        {{"-f01072003", "-le", "family.own"}, birthdays + "In 1950 July the first\n" + closing},
    };
    for (const auto& c : cases) {
        expect_report(c.args, c.out);
    }
}

// Each library file is read once, however many days are asked for.
TEST_F(LibraryStage, DaysAheadReadEachFileOnce) {
    // With 366 days ahead, reading the file once for each day would repeat the line hundreds of
    // times.
    const std::string out = run({"+d", "+a366", "family.own"}).out;
    const std::string searched = "debug: searching database `family.own`...\n";
    const auto first = out.find(searched);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(searched, first + 1), std::string::npos) << out;
}

// The events of each day of a run with days ahead are those of that day's own
// run, in its order: the JSON lines of the day, section by section.
TEST_F(LibraryStage, DaysAheadAgreeWithTheirOwnDays) {
    // The weekday lines hold in some runs and not in others: 1 March 2003 is a Saturday, but 1
    // January 2004 is a Thursday, so the event for a Wednesday must be missing from both reports.
    write_file(folder + "/family.own", "B02281950 Before the leap day\n"
                                       "S02291960 On the leap day\n"
                                       "S02291960Cand on\n"
                                       "B0301    6A Saturday in March\n"
                                       "B0301     First of March\n"
                                       "S03021970 Second of March\n"
                                       // A continuation gives its event its year
                                       // and its kind.
                                       "S03021971Cand its year is the continuation's\n"
                                       "B12301980 Born on the thirtieth\n"
                                       "S12301990Cand an anniversary now\n"
                                       "S12311999 Last day\n"
                                       "S0101    3New Year on a Wednesday\n"
                                       "B01022000 Second of January\n");
    const auto event_lines = [](const std::string& json, const std::string& date) {
        std::string lines;
        std::size_t start = 0;
        for (std::size_t end; (end = json.find('\n', start)) != std::string::npos;
             start = end + 1) {
            std::string line = json.substr(start, end - start);
            // rfind() with position 0 can match only at the start of the line, so this asks
            // whether the line begins with an event of that date. The line with the date of the
            // whole report has no indent and is left out.
            if (line.rfind("  {\"date\": \"" + date + "\"", 0) == 0) {
                // What ends a line depends on its place: "}," before another event, "}]}" after
                // the last. Cutting these off lets the same event compare equal in both reports.
                line.erase(line.find_last_not_of(",]}") + 1);
                lines += line + "\n";
            }
        }
        return lines;
    };
    // The runs cross the end of February in a common year, the same in a leap year, and the turn
    // of a year.
    const struct {
        std::vector<std::string> days; // the selected day first, ISO
    } runs[] = {
        {{"2003-02-26", "2003-02-27", "2003-02-28", "2003-03-01", "2003-03-02", "2003-03-03"}},
        {{"2004-02-26", "2004-02-27", "2004-02-28", "2004-02-29", "2004-03-01", "2004-03-02"}},
        {{"2003-12-29", "2003-12-30", "2003-12-31", "2004-01-01", "2004-01-02", "2004-01-03"}},
    };
    const std::vector<std::string> libraries{"-lib:*.own", "-lib:" TEVO_SOURCE_DIR "/lib/*"};
    for (const auto& r : runs) {
        // The first day is the selected one, so the number ahead is one less than the number of
        // days: six days give "+a5".
        std::vector<std::string> args{"+j", "+y", "-f" + r.days[0],
                                      "+a" + std::to_string(r.days.size() - 1)};
        args.insert(args.end(), libraries.begin(), libraries.end());
        const std::string all = run(args).out;
        for (const std::string& day : r.days) {
            args = {"+j", "+y", "-f" + day};
            args.insert(args.end(), libraries.begin(), libraries.end());
            const std::string own = event_lines(run(args).out, day);
            // Two empty lists would agree as well, so each day has to have at least one event for
            // the comparison to count.
            EXPECT_NE(own, "") << day;
            EXPECT_EQ(event_lines(all, day), own) << day;
        }
    }
}

// The wrap width: COLUMNS when it holds a valid width, else the width of the
// terminal on standard output, else 80. Standard input does not matter.
TEST_F(LibraryStage, WrapWidthFromTheTerminal) {
    if (!tevo_test::terminal_available()) {
        GTEST_SKIP() << "no pseudo-terminal on this machine";
    }
    write_file(folder + "/family.own",
               "B06141929 one two three four five six seven eight nine ten\n"
               "S0614     alpha beta gamma delta epsilon\n");
    // The longest line has 56 characters and stays whole at the default width of 80.
    const std::string unwrapped = birthdays +
                                  "In 1929 one two three four five six seven eight nine ten\n" +
                                  anniversaries + "alpha beta gamma delta epsilon\n" + closing;
    // "In 1929 one two three four" takes 26 columns and " five" would make it 31. Further lines
    // are indented by 8, the width of "In 1929 ", or by 2 where the event has no year.
    const std::string at_30 = birthdays +
                              "In 1929 one two three four\n        five six seven eight\n"
                              "        nine ten\n" +
                              anniversaries + "alpha beta gamma delta\n  epsilon\n" + closing;
    const std::string at_20 = birthdays +
                              "In 1929 one two\n        three four\n        five six\n"
                              "        seven eight\n        nine ten\n" +
                              anniversaries + "alpha beta gamma\n  delta epsilon\n" + closing;
    // COLUMNS counts only as a plain number in range: a sign, a blank, a letter after the digits,
    // 0 and 65536 are all refused, and the terminal's width or 80 applies as if it were unset. A
    // valid one wins over the terminal, as 20 does over 30. At width 8 words longer than the room
    // left are kept whole and not cut.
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
        // A null pointer leaves the variable out of the options, which is a case apart from
        // setting it to an empty string.
        if (c.columns != nullptr) {
            options.env["COLUMNS"] = c.columns;
        }
        EXPECT_EQ(run({}, options).out, c.out)
            << "terminal of " << c.terminal_columns
            << " columns, COLUMNS=" << (c.columns ? c.columns : "(unset)");
    }
}

} // namespace
