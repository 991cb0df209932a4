#include "capture.h"
#include "library/days_collector.h"
#include "library/event_library_fixture.h"
#include "library/library_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Day {
    std::int32_t year, month, day;
};

// The default day for table rows. Being 15 January, it matches lines with 0115 in their date
// columns, and being a Monday, it matches the weekday digit 1.
constexpr Day monday_15_january_2024{2024, 1, 15};

// One row of the format table. The last two members have defaults, so a row names a day or
// switched-off sections only where the case depends on them. `expected` is in reading order.
struct ReaderCase {
    const char* what;
    std::string content;
    std::vector<Event> expected;
    Day day = monday_15_january_2024;
    std::uint32_t opts_off = 0; // bits switched off
};

// The fixture bears the same name as the class under test. Inside this namespace the plain name
// means the fixture, so tests that build a reader must write `::LibraryReader`.
class LibraryReader : public EventLibraryTest {
  protected:
    // Reads `content` as a library file; standard output and error must stay quiet.
    std::vector<Event> read(const std::string& content) {
        const std::string path = write_file("events.own", content);
        // The event list is not cleared before the reading, so a test that calls this in a loop
        // has to call reset_events() first or it sees the events of earlier rounds too.
        const auto output = tevo_test::capture_output([&path] { library_file_read(path.c_str()); });
        EXPECT_EQ(output.out, "");
        EXPECT_EQ(output.err, "");
        return events_read();
    }
};

constexpr std::int32_t S = event_anniversary;
constexpr std::int32_t B = event_birthday;

// The rows rest on fixed columns: kind in column 1, month in 2-3, day in 4-5, year in 6-9, a
// weekday digit or `C` in 10, and text from 11 on. "B01151929 Ada" is thus a birthday on 01/15 in
// 1929 with the text "Ada". A year field that is blank or zero gives year 0.
TEST_F(LibraryReader, FormatRules) {
    // The ten fixed columns and these 1013 characters make 1023, so whatever follows on the same
    // line falls outside the piece that is kept.
    const std::string long_text(1013, 'x'); // fills the 1023 characters of one read
    // The shortest accepted line has 13 characters with its line feed counted: 12 and a line feed
    // pass, while 12 at the end of the file do not. A carriage return counts only where no line
    // feed follows it, so "a\r" and "a\r\n" after ten columns both fall short. In column 10, 0 or
    // a non-digit suits any weekday, and 1 to 6 stand for Monday to Saturday; 7 and 9 match
    // nothing here, not even 7 on a Sunday.
    const ReaderCase cases[] = {
        {"birthday", "B01151929 Ada Lovelace\n", {{1929, B, "Ada Lovelace"}}},
        {"anniversary", "S01151759 British Museum opens\n", {{1759, S, "British Museum opens"}}},
        {"12 characters and a line feed", "B0115     ab\n", {{0, B, "ab"}}},
        {"12 characters at the end of the file", "B0115     ab", {}},
        {"13 characters at the end of the file", "B0115     abc", {{0, B, "abc"}}},
        {"11 characters and a line feed", "B0115     a\n", {}},
        {"comment", "*0115     a comment line\nB0115     after it\n", {{0, B, "after it"}}},
        {"lower-case kinds", "b0115     lower\ns0115     lower\n", {}},
        {"other kind letters", "X0115     other\n 0115     blank\n", {}},
        {"other day", "B01161929 tomorrow\nB02151929 next month\n", {}},
        {"birthdays off",
         "B0115     born\nS0115     happened\n",
         {{0, S, "happened"}},
         monday_15_january_2024,
         1u << lib_birthdays},
        {"anniversaries off",
         "B0115     born\nS0115     happened\n",
         {{0, B, "born"}},
         monday_15_january_2024,
         1u << lib_events},
        {"weekday digits on a Monday",
         "S0115    0zero\nS0115    1one\nS0115    2two\nS0115    7seven\nS0115    9nine\n"
         "S0115    xletter\nS0115    -minus\n",
         {{0, S, "zero"}, {0, S, "one"}, {0, S, "letter"}, {0, S, "minus"}}},
        {"Saturday digit 6",
         "S0614    6saturday\nS0614    1monday\n",
         {{0, S, "saturday"}},
         {2003, 6, 14}},
        {"Sunday cannot be chosen alone",
         "S0615    0every day\nS0615    7seventh\n",
         {{0, S, "every day"}},
         {2003, 6, 15}},
        {"blank and zero years",
         "B0115     blank\nB01150000 zeros\nB0115  12 short\n",
         {{0, B, "blank"}, {0, B, "zeros"}, {12, B, "short"}}},
        {"negative and signed years",
         "S0115-044 minus\nS0115+800 plus\nS0115 -44 blank first\n",
         {{-44, S, "minus"}, {800, S, "plus"}, {-44, S, "blank first"}}},
        {"year field stops at a non-digit", "S011519x9 cut\n", {{19, S, "cut"}}},
        {"month and day with blanks",
         "B 115     blank before\nB1 15     blank after\n",
         {{0, B, "blank before"}, {0, B, "blank after"}}},
        {"month and day without digits never match", "B  15     no month\nB01       no day\n", {}},
        {"text kept unchanged",
         "B0115      <two> & \"blanks\"  \n",
         {{0, B, " <two> & \"blanks\"  "}}},
        {"CR LF", "B01151929 Ada\r\nS01151759 Museum\r\n", {{1929, B, "Ada"}, {1759, S, "Museum"}}},
        // The carriage return before the line feed is not counted, as in the LF form.
        {"12 characters, CR LF", "B0115     ab\r\n", {{0, B, "ab"}}},
        {"11 characters, CR LF", "B0115     a\r\n", {}},
        {"CR LF at the end of the file only", "B0115     ab\r", {{0, B, "ab"}}},
        {"11 characters and a carriage return at the end of the file", "B0115     a\r", {}},
        {"content ends at its first carriage return",
         "B01151929 Ada\rLovelace\n",
         {{1929, B, "Ada"}}},
        {"carriage return inside the fixed columns", "B0115\r   2 later text\n", {{0, B, ""}}},
        {"carriage return before the year ends", "B011519\rxxxxxxxx\n", {{19, B, ""}}},
        {"content of exactly ten columns", "B01151929 \rxxxxxx\n", {{1929, B, ""}}},
        // The rest of an over-long line is skipped, even where it has the form of an event.
        {"line longer than 1023 characters",
         "S0115     " + long_text + "B01151900 remainder\nB0115     next\n",
         {{0, S, long_text}, {0, B, "next"}}},
        {"line longer than 1023 characters, CR LF",
         "S0115     " + long_text + "B01151900 remainder\r\nB0115     next\r\n",
         {{0, S, long_text}, {0, B, "next"}}},
        {"line of 1023 characters and CR LF",
         "S0115     " + long_text + "\r\nB0115     next\n",
         {{0, S, long_text}, {0, B, "next"}}},
        {"line one character short of a piece",
         "S0115     " + long_text.substr(1) + "\nB0115     next\n",
         {{0, S, long_text.substr(1)}, {0, B, "next"}}},
        {"remainder without the form of a line",
         "S0115     " + long_text + "tail of the long line\n",
         {{0, S, long_text}}},
        {"continuation joins the previous event",
         "B01151929 Ada\nS0115    CLovelace\nS01151900Cand more\n",
         {{1900, S, "Ada Lovelace and more"}}},
        {"continuation with a blank year removes the year",
         "B01151929 Ada\nB0115    Cjoined\n",
         {{0, B, "Ada joined"}}},
        {"continuation of another day joins nothing",
         "B01151929 Ada\nB0116    Cother day\n",
         {{1929, B, "Ada"}}},
        {"continuation while no event is there",
         "B0115    Calone\nB0115     first\n",
         {{0, B, "first"}}},
        {"continuation of a switched-off kind joins nothing",
         "B01151929 Ada\nS0115    Cskipped\n",
         {{1929, B, "Ada"}},
         monday_15_january_2024,
         1u << lib_events},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset_events();
        // Built from the full set for each case, so that a section switched off by one row is on
        // again for the next.
        opts = every_section_and_calendar & ~c.opts_off;
        set_date(c.day.year, c.day.month, c.day.day);
        EXPECT_EQ(read(c.content), c.expected);
        // The counter must agree with the list: a line that is skipped, or that joins an earlier
        // event, must not raise it.
        EXPECT_EQ(events, static_cast<std::int32_t>(c.expected.size()));
    }
}

TEST_F(LibraryReader, EventsCountsNewEventsOnly) {
    // No date is set here. The fixture starts on 15 January 2024, the date that the trace in
    // DebugTracesEveryFile prints, so 0115 lines match. One line makes an event and the two
    // continuations only lengthen it, hence a count of 1.
    read("B01151929 Ada\nB0115    Cone\nB0115    Ctwo\n");
    EXPECT_EQ(events, 1);
}

TEST_F(LibraryReader, LeapDayLinesInCommonYearsShowOnFirstMarch) {
    const std::string leap_line = "B02291904 Leap day\n";
    // Century years follow the Gregorian rule: 1900 and 2100 are common, 2000 is a leap year.
    // Negative years have no year 0 between them and year 1, so the rule applies to the year plus
    // one: -1, -5 and -401 act as 0, -4 and -400 and are leap years, while -101 acts as -100 and
    // is common. A common year shows the line on 1 March, not on 28 February.
    const struct {
        Day day;
        bool shown;
    } cases[] = {
        {{2023, 3, 1}, true}, {{2024, 3, 1}, false}, {{2024, 2, 29}, true}, {{2023, 2, 28}, false},
        {{1900, 3, 1}, true}, {{2000, 3, 1}, false}, {{2100, 3, 1}, true},  {{-1, 3, 1}, false},
        {{-1, 2, 29}, true},  {{-5, 3, 1}, false},   {{-401, 3, 1}, false}, {{-2, 3, 1}, true},
        {{-101, 3, 1}, true}, {{2023, 3, 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day.year << "-" << c.day.month << "-" << c.day.day);
        reset_events();
        set_date(c.day.year, c.day.month, c.day.day);
        EXPECT_EQ(read(leap_line).size(), c.shown ? 1u : 0u);
    }
}

TEST_F(LibraryReader, LeapDayRuleKeepsTheWeekdayColumnOfTheSelectedDay) {
    // The line's own date, 29 February, does not exist in 2023, so its weekday digit is held
    // against 1 March: 3 fits the Wednesday and 4 does not.
    set_date(2023, 3, 1); // a Wednesday
    EXPECT_EQ(read("S0229    3on Wednesday\nS0229    4on Thursday\n"),
              (std::vector<Event>{{0, S, "on Wednesday"}}));
}

TEST_F(LibraryReader, EntryAddResults) {
    // The entry function takes a line already cut up: the nine columns of kind, date and year,
    // then the text, then the character of column 10 as the last argument.
    char taken[] = "B01151929";
    char text[] = "Ada";
    EXPECT_EQ(library_entry_add(taken, text, ' '), 1);
    // A continuation brings its own kind and year along. This one has `S` and a blank year, so the
    // 1929 birthday ends up as an anniversary with year 0, and the texts are joined with a blank.
    char joined[] = "S0115    ";
    char more[] = "Lovelace";
    EXPECT_EQ(library_entry_add(joined, more, 'C'), 1);
    char other_day[] = "B0116    ";
    EXPECT_EQ(library_entry_add(other_day, text, ' '), 0);
    char short_line[] = "B01";
    EXPECT_EQ(library_entry_add(short_line, text, ' '), 0); // day reads 0
    EXPECT_EQ(events_read(), (std::vector<Event>{{0, S, "Ada Lovelace"}}));
    // The result 1 means that the line was used, not that an event was added: two calls returned
    // 1, yet there is one event.
    EXPECT_EQ(events, 1);
}

TEST_F(LibraryReader, ContinuationWhileTheListIsEmptyIsDropped) {
    // The date matches the selected day, so the empty list is what makes the call return 0.
    char line[] = "B0115    ";
    char text[] = "nothing to join";
    EXPECT_EQ(library_entry_add(line, text, 'C'), 0);
    EXPECT_TRUE(collected().empty());
    EXPECT_EQ(events, 0);
}

TEST_F(LibraryReader, QueuedFilesAreReadInOrderAndContinuationsCrossFiles) {
    const std::string first = write_file("first.own", "B01151929 Ada\n");
    const std::string second = write_file("second.all", "S0115    CLovelace\nS0115     Museum\n");
    std::filesystem::create_directory(folder / "old.all");
    library_file_queue(first.c_str());
    library_file_queue((folder / "old.all").c_str());
    library_file_queue(second.c_str());
    library_file_queue(first.c_str());
    const auto output =
        tevo_test::capture_output([] { library_file_read_queued(ReportDays::selected()); });
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(events_read(),
              (std::vector<Event>{{0, S, "Ada Lovelace"}, {0, S, "Museum"}, {1929, B, "Ada"}}));
    EXPECT_EQ(events, 3);
}

TEST_F(LibraryReader, EveryCallReadsTheWholeQueueAgain) {
    const std::string file = write_file("family.jun", "B01151929 Ada\n");
    library_file_read_queued(ReportDays::selected()); // empty queue
    library_file_queue(file.c_str());
    library_file_read_queued(ReportDays::selected());
    library_file_read_queued(ReportDays::selected());
    EXPECT_EQ(events, 2);
}

TEST_F(LibraryReader, MissingFileIsReportedAndReadingGoesOn) {
    const std::string missing = (folder / "missing.own").string();
    const std::string file = write_file("present.own", "B01151929 Ada\n");
    library_file_queue(missing.c_str());
    library_file_queue(file.c_str());
    EXPECT_EQ(tevo_test::capture_stderr([] { library_file_read_queued(ReportDays::selected()); }),
              "tevo: unable to open `" + missing + "` for reading\n");
    EXPECT_EQ(events, 1);
}

// What is no regular file is passed over without a word, whether named itself
// or through a link, and a FIFO without waiting for a writer; a link to a
// regular file is read, a dangling one is a file that cannot be opened.
TEST_F(LibraryReader, OnlyRegularFilesAreReadLinkedOrNot) {
    namespace fs = std::filesystem;
    const std::string regular = write_file("regular.own", "B01151929 Ada\n");
    const fs::path fifo = folder / "fifo.own";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder / "folder.own");
    fs::create_symlink(regular, folder / "to-regular.own");
    fs::create_symlink(fifo, folder / "to-fifo.own");
    fs::create_symlink(folder / "folder.own", folder / "to-folder.own");
    fs::create_symlink(folder / "nowhere", folder / "dangling.own");
    // Only a failed opening prints a message; a skipped file leaves standard error empty. Links
    // get the outcome of what they lead to.
    const struct {
        const char* name;
        ReadOutcome outcome;
        std::int32_t events;
    } cases[] = {
        {"regular.own", ReadOutcome::read, 1},    {"to-regular.own", ReadOutcome::read, 1},
        {"fifo.own", ReadOutcome::skipped, 0},    {"to-fifo.own", ReadOutcome::skipped, 0},
        {"folder.own", ReadOutcome::skipped, 0},  {"to-folder.own", ReadOutcome::skipped, 0},
        {"dangling.own", ReadOutcome::failed, 0},
    };
    const WantedDays days = WantedDays::selected_day();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the counter is compared here, so it alone is set back for each case.
        events = 0;
        EventCollector collector;
        ::LibraryReader reader(days, collector);
        const std::string path = (folder / c.name).string();
        ReadOutcome outcome{};
        const std::string errors =
            tevo_test::capture_stderr([&] { outcome = reader.read(path.c_str()); });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(errors, c.outcome == ReadOutcome::failed
                              ? "tevo: unable to open `" + path + "` for reading\n"
                              : "");
    }
}

// A link leading to no regular file is not even opened: opening a device can
// act on it. A writer waiting for the FIFO's first reader shows whether the
// reader opened it (given the time to wait, which it takes at once here).
TEST_F(LibraryReader, LinkToNoRegularFileIsNotOpened) {
    namespace fs = std::filesystem;
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = (folder / "to-fifo.own").string();
    fs::create_symlink(fifo, link);
    std::atomic<bool> writer_in{false};
    // Opening a FIFO for writing blocks until some process opens it for reading, so `writer_in`
    // stays false for as long as nobody does.
    std::thread writer([&] {
        const int end = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        writer_in = true;
        if (end >= 0) {
            close(end);
        }
    });
    // Gives the thread time to reach its blocking open before the reader runs. The second pause,
    // after the reading, lets a released writer set the flag before it is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const WantedDays days = WantedDays::selected_day();
    EventCollector collector;
    ::LibraryReader reader(days, collector);
    EXPECT_EQ(reader.read(link.c_str()), ReadOutcome::skipped);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Has to come before the next open, which lets the writer in itself.
    EXPECT_FALSE(writer_in);
    // Releases the writer, as join() would otherwise wait for ever. O_NONBLOCK makes this open
    // return at once, and the end stays open until the thread has finished.
    const int reading_end = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    close(reading_end);
}

TEST_F(LibraryReader, UnreadableFileIsReported) {
    // Permission bits do not keep the superuser from opening a file, so the expected failure could
    // not be produced.
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every file";
    }
    const std::string file = write_file("locked.own", "B01151929 Ada\n");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    // A file that exists but may not be opened gets the same message as one that is not there.
    EXPECT_EQ(tevo_test::capture_stderr([&file] { library_file_read(file.c_str()); }),
              "tevo: unable to open `" + file + "` for reading\n");
    EXPECT_EQ(events, 0);
}

TEST_F(LibraryReader, DebugTracesEveryFile) {
    // The path is a directory, which yields no events, so the output is the trace alone; it is
    // printed even for a path that is then skipped.
    mopts.debug = 1;
    std::filesystem::create_directory(folder / "old.all");
    const std::string path = (folder / "old.all").string();
    EXPECT_EQ(tevo_test::capture_stdout([&path] { library_file_read(path.c_str()); }),
              "debug: searching database `" + path + "`...\ndebug: raw-date(search) 2024-1-15\n");
}

TEST_F(LibraryReader, ManyLinesAreReadOneAtATime) {
    std::string content;
    constexpr int lines = 20000;
    for (int i = 0; i < lines; ++i) {
        // Even rounds make an event and odd rounds extend it, with a line of another day after
        // each, which must not come between the two. A pair of rounds takes 77 bytes, so the
        // content is 770,000 bytes long and gives 10,000 events.
        content += i % 2 == 0 ? "B01151929 event\n" : "B0115    Cjoined\n";
        content += "S0216     another day\n";
    }
    read(content);
    EXPECT_EQ(events, lines / 2);
    EXPECT_EQ(collected().size(), static_cast<std::size_t>(lines / 2));
    EXPECT_STREQ(collected().back().text, "event joined");
}

// One reading for several days: each line makes an event for every day it
// counts on, and a continuation joins the last event of each day it counts on,
// as a reading for that day alone would (Saturday's Ada takes Monday's
// continuation, which counts on every day).
TEST_F(LibraryReader, OneReadingServesSeveralDays) {
    // Saturday 1 March 2003, Sunday 29 February 2004, Saturday 14 June 2003 and
    // Monday 14 June 2004.
    WantedDays days;
    days.add({2003, 3, 1, 6});
    days.add({2003, 6, 14, 6});
    days.add({2004, 2, 29, 0});
    days.add({2004, 6, 14, 1});
    const std::string path = write_file("days.own", "B06141929 Ada\n"
                                                    "B0614    CLovelace\n"
                                                    "S0614    1Mondays only\n"
                                                    "S0614    CMonday's continuation\n"
                                                    "S0229     leap\n"
                                                    "S0301     March\n");
    DaysCollector collector(days.size());
    ::LibraryReader reader(days, collector);
    EXPECT_EQ(reader.read(path.c_str()), ReadOutcome::read);
    collector.hand_over();
    const struct {
        std::int32_t day_offset;
        bool leap_day_moved;
        Event event;
    } expected[] = {
        {1, false, {0, S, "Ada Lovelace Monday's continuation"}},
        {3, false, {0, B, "Ada Lovelace"}},
        {3, false, {0, S, "Mondays only Monday's continuation"}},
        {0, true, {0, S, "leap"}},
        {2, false, {0, S, "leap"}},
        {0, false, {0, S, "March"}},
    };
    const std::vector<EventRecord> read = collected();
    ASSERT_EQ(read.size(), std::size(expected));
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].day_offset, expected[i].day_offset);
        EXPECT_EQ(read[i].leap_day_moved, expected[i].leap_day_moved);
        EXPECT_EQ((Event{read[i].year, read[i].kind, read[i].text}), expected[i].event);
    }
    EXPECT_EQ(events, 6);
}

// Faults of the reads themselves, through the reader's seam for read(2).
class LibraryReaderFaults : public EventLibraryTest {
  protected:
    struct Outcome {
        ReadOutcome outcome;
        std::vector<Event> events;
        std::string err;
    };

    // Reads `path` for the selected day through `call`.
    Outcome read_through(const std::string& path, ReadCall call) {
        return read_with(path, std::move(call), [](::LibraryReader&) {});
    }

    // Reads `path` for the selected day through a mapping made by `call`, the
    // scan shared by up to `threads` threads however small the file.
    Outcome read_mapped_through(const std::string& path, MapCall call, std::size_t threads) {
        return read_with(path, nullptr, [&](::LibraryReader& reader) {
            reader.map_files(1, std::move(call));
            reader.share_scans({0, 1, threads});
        });
    }

    // Reads `path` for the selected day through `call` (none: the reader's own)
    // with a reader that `set_up` has set.
    Outcome read_with(const std::string& path, ReadCall call,
                      const std::function<void(::LibraryReader&)>& set_up) {
        const WantedDays days = WantedDays::selected_day();
        EventCollector collector;
        ::LibraryReader reader(days, collector, std::move(call));
        set_up(reader);
        ReadOutcome outcome{};
        const std::string err =
            tevo_test::capture_stderr([&] { outcome = reader.read(path.c_str()); });
        Outcome result{outcome, events_read(), err};
        reset_events();
        return result;
    }

    // What reading `content` as a whole file gives.
    std::vector<Event> events_of(const std::string& content) {
        // The name differs from the `events.own` that the tests read, because some of them call
        // this while they still need that file unchanged.
        const std::string path = write_file("reference.own", content);
        library_file_read(path.c_str());
        const std::vector<Event> result = events_read();
        reset_events();
        return result;
    }

    // Lines of every shape the reader treats apart: CR LF, continuations, a line
    // longer than a piece, lines of other days, and no final line feed.
    const std::string library = "B01151929 Ada\r\nS0115    CLovelace\nB01161929 tomorrow\n"
                                "S0115     " +
                                std::string(3000, 'x') +
                                "\nS01151759 Museum\n"
                                "*0115     comment\nB0115     last line";
};

ssize_t real_read(int file, char* buffer, std::size_t size) {
    return ::read(file, buffer, size);
}

const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// A mapping made as `system_map` makes it, after which `change` is done to the
// file, once it is mapped and before it is read.
MapCall changing_after_map(std::function<void()> change) {
    return [change = std::move(change)](void* address, std::size_t length, int protection,
                                        int flags, int file, off_t offset) {
        void* const mapped = system_map(address, length, protection, flags, file, offset);
        if (file >= 0) {
            change();
        }
        return mapped;
    };
}

TEST_F(LibraryReaderFaults, ShortAndInterruptedReadsLoseNothing) {
    const std::string path = write_file("events.own", library);
    const std::vector<Event> whole = events_of(library);
    // The four are "Ada Lovelace", the long line cut to 1013 letters, the museum and the last
    // line, which counts without a line feed. The comment and the line for 16 January give none.
    ASSERT_EQ(whole.size(), 4u);
    int calls = 0;
    // Short reads end in awkward places. At seven bytes a read, the second one ends on byte 14,
    // the carriage return of the first line, and its line feed arrives with the third.
    const struct {
        const char* what;
        ReadCall call;
    } cases[] = {
        {"one byte a read", [](int f, char* b, std::size_t) { return real_read(f, b, 1); }},
        {"seven bytes a read",
         [](int f, char* b, std::size_t n) {
             return real_read(f, b, std::min<std::size_t>(n, 7));
         }},
        {"every other read interrupted",
         [&calls](int f, char* b, std::size_t n) -> ssize_t {
             // Calls 1, 3, 5 and so on fail with EINTR before any byte is taken, so the reader has
             // to repeat the call and must not treat it as an error or as the end of the file.
             if (++calls % 2 == 1) {
                 errno = EINTR;
                 return -1;
             }
             return real_read(f, b, std::min<std::size_t>(n, 100));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome got = read_through(path, c.call);
        EXPECT_EQ(got.outcome, ReadOutcome::read);
        EXPECT_EQ(got.events, whole);
        EXPECT_EQ(got.err, "");
    }
}

// A read that fails after `good` bytes: what was read before it counts, the file
// is named, and the reading counts as failed.
TEST_F(LibraryReaderFaults, ReadErrorKeepsTheLinesBeforeItAndNamesTheFile) {
    const std::string path = write_file("events.own", library);
    for (const std::size_t good : {std::size_t{0}, std::size_t{5}, std::size_t{15}, std::size_t{40},
                                   std::size_t{3000}, library.size()}) {
        SCOPED_TRACE(good);
        std::size_t served = 0;
        const Outcome got = read_through(path, [&served, good](int f, char* b, std::size_t n) {
            // The error comes only once exactly `good` bytes have been handed out, as the read
            // below is capped at what remains of them. With the full size, the error takes the
            // place of the end of the file.
            if (served >= good) {
                errno = EIO;
                return ssize_t{-1};
            }
            const ssize_t r = real_read(f, b, std::min(n, good - served));
            served += static_cast<std::size_t>(r);
            return r;
        });
        EXPECT_EQ(got.outcome, ReadOutcome::failed);
        EXPECT_EQ(got.err, "tevo: unable to read `" + path + "`: " + std::strerror(EIO) + "\n");
        // The whole lines before it, and the kept piece of a line that had
        // outgrown a piece by then.
        const std::size_t whole = good == 0 ? 0 : library.rfind('\n', good - 1) + 1;
        std::string expected = library.substr(0, whole);
        // For 3000, the long line starts at 53 and has 2947 bytes read, so its first 1023
        // characters count as a line. For the full size, the 19 bytes of the last line stay under
        // the limit and are lost, because the reader never saw the file end.
        if (good - whole > 1024) {
            expected += library.substr(whole, 1023) + "\n";
        }
        EXPECT_EQ(got.events, events_of(expected));
    }
}

// A file that grows or shrinks while it is read: it is read up to the size it had
// when it was opened, its last line then to its end, or to where the reads found
// its end, as if the file had held that.
TEST_F(LibraryReaderFaults, FileChangedWhileReadGivesWhatTheReadsReturned) {
    const std::string added = "S01152001 appended\n";
    const std::string ended = library + "\n";
    const struct {
        const char* what;
        const std::string& content;
        bool grow;
        std::string expected_content;
    } cases[] = {
        {"appended to its unfinished last line", library, true, library + added},
        {"appended after its last line feed", ended, true, ended},
        {"emptied after the first read", library, false, library.substr(0, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write_file("events.own", c.content);
        bool changed = false;
        const bool grow = c.grow;
        const Outcome got = read_through(path, [&](int f, char* b, std::size_t n) {
            const ssize_t r = real_read(f, b, std::min<std::size_t>(n, 20));
            if (!changed) {
                changed = true;
                const int w = open(path.c_str(), O_WRONLY | (grow ? O_APPEND : O_TRUNC));
                if (grow) {
                    EXPECT_EQ(write(w, added.data(), added.size()),
                              static_cast<ssize_t>(added.size()));
                }
                close(w);
            }
            return r;
        });
        EXPECT_EQ(got.outcome, ReadOutcome::read);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.events, events_of(c.expected_content));
    }
}

// A file cut once it is mapped, before the search reaches the cut: the lines
// before the cut give their events, nothing after it is made up, and the read
// ends there as at the file's end, on one thread or several. A cut at a line's
// start, so that what is left of the file is whole lines.
TEST_F(LibraryReaderFaults, FileCutWhileMappedEndsAtTheCut) {
    std::string content;
    for (int i = 0; content.size() < 5 * page; ++i) {
        content += (i % 3 == 0 ? "B0115     born " : "S01152000 line ") + std::to_string(i) + "\n";
    }
    const std::string path = write_file("events.own", content);
    for (const std::size_t near :
         {std::size_t{0}, page - 30, page + 30, 3 * page + 1, content.size() - 20}) {
        const std::size_t cut = near == 0 ? 0 : content.rfind('\n', near) + 1;
        const std::vector<Event> expected = events_of(content.substr(0, cut));
        for (const std::size_t threads : {1, 3}) {
            SCOPED_TRACE(std::to_string(cut) + " bytes left, " + std::to_string(threads) +
                         " threads");
            write_file("events.own", content);
            const Outcome got = read_mapped_through(
                path, changing_after_map([&] {
                    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(cut)), 0);
                }),
                threads);
            EXPECT_EQ(got.outcome, ReadOutcome::read);
            EXPECT_EQ(got.err, "");
            EXPECT_EQ(got.events, expected);
        }
    }
}

// A file grown once it is mapped is read to the size it had when it was
// opened: its last line, without a line feed then, is read as it was.
TEST_F(LibraryReaderFaults, FileGrownWhileMappedIsReadToItsSizeWhenOpened) {
    const std::vector<Event> whole = events_of(library);
    for (const std::size_t threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const std::string path = write_file("events.own", library);
        const Outcome got = read_mapped_through(path, changing_after_map([&] {
                                                    std::ofstream(path, std::ios::app)
                                                        << " grown\nS01152001 appended\n";
                                                }),
                                                threads);
        EXPECT_EQ(got.outcome, ReadOutcome::read);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.events, whole);
    }
}

// A mapping the system refuses, of the file or of the page of zeros after one
// whose size is a multiple of the page's, leaves the file to be read.
TEST_F(LibraryReaderFaults, RefusedMappingFallsBackToReads) {
    std::string content = library + "\n";
    content += std::string(2 * page - content.size() % page - 1, '*') + "\n";
    ASSERT_EQ(content.size() % page, 0u);
    const std::string path = write_file("events.own", content);
    const std::vector<Event> whole = events_of(content);
    ASSERT_EQ(whole.size(), 4u);
    for (const int refused : {1, 2}) {
        SCOPED_TRACE(refused);
        int calls = 0;
        const Outcome got = read_mapped_through(
            path,
            [&](void* address, std::size_t length, int protection, int flags, int file,
                off_t offset) {
                if (++calls == refused) {
                    errno = refused == 1 ? ENODEV : ENOMEM;
                    return MAP_FAILED;
                }
                return system_map(address, length, protection, flags, file, offset);
            },
            2);
        EXPECT_EQ(calls, refused);
        EXPECT_EQ(got.outcome, ReadOutcome::read);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.events, whole);
    }
}

// A file that ends in a line feed is read no further than its size: no read is
// made only to find its end. One without one is read until a read finds it.
// Both are smaller than the smallest read block, and so take one read each.
TEST_F(LibraryReaderFaults, ReadsStopAtTheSizeTheFileHadWhenOpened) {
    const std::string lines = "B01151929 Ada\r\nS0115    CLovelace\nB01161929 tomorrow\n"
                              "S01151759 Museum\nB0115     last line";
    ASSERT_LT(lines.size() + 1, smallest_read_block);
    const struct {
        const char* what;
        std::string content;
        int reads;
    } cases[] = {
        {"ending in a line feed", lines + "\n", 1},
        {"no final line feed", lines, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write_file("events.own", c.content);
        int reads = 0;
        const Outcome got = read_through(path, [&reads](int f, char* b, std::size_t n) {
            ++reads;
            return real_read(f, b, n);
        });
        EXPECT_EQ(got.outcome, ReadOutcome::read);
        EXPECT_EQ(got.events, events_of(c.content));
        EXPECT_EQ(reads, c.reads);
    }
}

} // namespace
