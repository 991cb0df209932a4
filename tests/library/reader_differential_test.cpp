// The block reader against a plain line-by-line reader of the same format, on
// generated and hostile libraries: both must collect the same events. And the
// reader that shares a file's scan among threads against the one that reads it
// in one pass, and the reader of a mapped file against the one that reads it:
// all must hand their sink the same lines in the same order.
#include "library/event_library_fixture.h"
#include "library/library_reader.h"
#include "library/line_pass.h"
#include "library/lls.h"
#include "library/text_store.h"
#include "state/state.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads `content` one line at a time the obvious way: a line ends at its line feed,
// a carriage return just before the line feed is dropped, a line keeps its first
// 1023 characters, and each is then taken as a C string of at most 1023 bytes.
void reference_read(const std::string& content) {
    constexpr std::size_t piece = 1023;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t line_feed = content.find('\n', start);
        const bool has_line_feed = line_feed != std::string::npos;
        std::string line =
            content.substr(start, has_line_feed ? line_feed - start : std::string::npos);
        start = has_line_feed ? line_feed + 1 : content.size();
        if (has_line_feed && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (has_line_feed) {
            line += '\n';
        }
        char buffer[piece + 1] = {};
        std::memcpy(buffer, line.data(), std::min(line.size(), piece));
        if (std::strlen(buffer) <= 12 || buffer[0] == '*') {
            continue;
        }
        buffer[std::strcspn(buffer, "\r")] = '\0';
        buffer[std::strcspn(buffer, "\n")] = '\0';
        const std::size_t length = std::strlen(buffer);
        const char weekday = length > 9 ? buffer[9] : ' ';
        char* text = buffer + std::min<std::size_t>(length, 10);
        if (length > 9) {
            buffer[9] = '\0';
        }
        if (buffer[0] == 'B' || buffer[0] == 'S') {
            library_entry_add(buffer, text, weekday);
        }
    }
}

struct Day {
    std::int32_t year, month, day;
};

// Ordinary days, the leap day, and 1 March of a common year, which takes the
// leap day's lines too.
constexpr Day days[] = {{2024, 1, 15}, {2003, 6, 14}, {2024, 2, 29}, {2023, 3, 1}};

// Libraries made of lines that are mostly events of the selected day, with the
// format's corners mixed in: other days, short lines, comments, continuations,
// weekday digits, blanks and signs in the fields, carriage returns, NUL bytes,
// lines around and far beyond 1023 characters, and no final line feed.
class LibraryGenerator {
  public:
    explicit LibraryGenerator(unsigned seed) : random_(seed) {}

    std::string library(const Day& day, std::size_t lines) {
        std::string content;
        for (std::size_t i = 0; i < lines; ++i) {
            content += line(day);
        }
        if (chance(2) && !content.empty()) {
            content.pop_back(); // no final line feed
        }
        return content;
    }

  private:
    bool chance(int one_in) { return std::uniform_int_distribution<int>(1, one_in)(random_) == 1; }
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    char noisy_byte() {
        static const char bytes[] = "abcXYZ 019-+*BSC\t\r";
        if (chance(40)) {
            return '\0';
        }
        return bytes[number(0, sizeof bytes - 2)];
    }

    std::string two_digits(int value) {
        std::string text = std::to_string(value);
        if (text.size() < 2) {
            text = (chance(4) ? " " : "0") + text;
        }
        return text;
    }

    std::string line(const Day& day) {
        if (chance(30)) {
            std::string noise(static_cast<std::size_t>(number(0, 20)), ' ');
            for (char& c : noise) {
                c = noisy_byte();
            }
            return noise + "\n";
        }
        std::string text;
        text += chance(10) ? (chance(2) ? "*" : "b") : (chance(2) ? "B" : "S");
        const bool leap_day = chance(8);
        const int month = leap_day ? 2 : (chance(6) ? number(0, 13) : day.month);
        const int day_of_month = leap_day ? 29 : (chance(6) ? number(0, 32) : day.day);
        text += two_digits(month) + two_digits(day_of_month);
        static const char* const years[] = {"1929", "    ", "0000", " -44", "+800", "19x9", "  12"};
        text += years[number(0, 6)];
        static const char weekdays[] = " 0123456789CCCCx";
        text += weekdays[number(0, sizeof weekdays - 2)];
        const int length = chance(20) ? number(1000, 3000) : number(0, 40);
        for (int i = 0; i < length; ++i) {
            text += chance(8) ? noisy_byte() : static_cast<char>('a' + number(0, 25));
        }
        return text + (chance(6) ? "\r\n" : "\n");
    }

    std::mt19937 random_;
};

// What a reader hands its sink, call by call.
struct Handed {
    std::int32_t year;
    EventKind kind;
    bool continuation;
    std::string text;
    std::vector<std::pair<WantedDays::Index, bool>> days; // with the leap day moved
    bool operator==(const Handed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Handed& h) {
    return out << "{" << h.year << ", " << h.kind << (h.continuation ? ", C" : "") << ", \""
               << h.text << "\", " << h.days.size() << " days}";
}

class HandedLines : public EventSink {
  public:
    void take(const EventLine& line, const DayMatch* matches, std::size_t count) override {
        Handed handed{
            line.year, line.kind, line.continuation, std::string(line.text, line.text_length), {}};
        for (std::size_t i = 0; i < count; ++i) {
            handed.days.emplace_back(matches[i].day, matches[i].leap_day_moved);
        }
        calls.push_back(std::move(handed));
    }
    std::vector<Handed> calls;
};

// What a reader hands on of the file `path` for `days` when up to `threads`
// threads share its scan, however small it is (1: one pass).
// Mapped (library/mapped_file.h) when `mapped`, however small, else read.
// A mapped read drops the pages it has passed `drop_step` bytes at a time.
std::vector<Handed> handed_by(const std::string& path, std::size_t threads, const WantedDays& days,
                              bool mapped = false, std::size_t drop_step = mapped_drop_step) {
    HandedLines sink;
    ::LibraryReader reader(days, sink);
    reader.share_scans({0, 1, threads});
    reader.map_files(mapped ? 1 : SIZE_MAX, system_map, drop_step);
    EXPECT_EQ(reader.read(path.c_str()), ReadOutcome::read);
    return sink.calls;
}

// The events of the selected day collected from `path` when up to `threads`
// threads share its scan (mapped when `mapped`), after an event of a file read
// before it, which a continuation at its start joins: each record whole, in
// list order, as the list's index holds them too. The list is emptied again.
std::vector<std::string> collected_by(const std::string& path, std::size_t threads, bool mapped) {
    EventCollector collector;
    const WantedDays days = WantedDays::selected_day();
    ::LibraryReader reader(days, collector);
    reader.share_scans({0, 1, threads});
    reader.map_files(mapped ? 1 : SIZE_MAX, system_map);
    char before[16];
    std::snprintf(before, sizeof before, "S%02d%02d", greg.month % 100, greg.day % 100);
    char text[] = "before the file";
    library_entry_add(before, text, ' ');
    EXPECT_EQ(reader.read(path.c_str()), ReadOutcome::read);
    std::vector<std::string> records;
    std::vector<const void*> walked;
    LLSnodeWalkItems<EventRecord>(ListEvents, [&](void* item, std::size_t) {
        const auto& r = *static_cast<const EventRecord*>(item);
        records.push_back(std::to_string(r.year) + " " + std::to_string(r.kind) + " " +
                          std::to_string(r.day_offset) + " " + std::to_string(r.leap_day_moved) +
                          std::to_string(r.shipped) + " " + std::to_string(r.own_years) + " " +
                          r.text);
        walked.push_back(item);
    });
    void* const* index = nullptr;
    std::size_t count = 0;
    EXPECT_EQ(LLSitemsIndex(ListEvents, index, count), 0);
    EXPECT_EQ(std::vector<const void*>(index, index + count), walked);
    EXPECT_EQ(static_cast<std::size_t>(events), walked.size());
    text_store_release();
    LLSdelete(ListEvents);
    ListEvents = LLScreate(sizeof(EventRecord));
    events = 0;
    return records;
}

// The lines handed on when `threads` threads share the scan of `path`, and when
// it is mapped, on one thread or `threads`, are those of one pass of reads; for
// one day, so are the events collected, which the threads make themselves.
void expect_shared_scan_agrees(const std::string& path, std::size_t threads,
                               const WantedDays& days = WantedDays::selected_day()) {
    const std::vector<Handed> one_pass = handed_by(path, 1, days);
    EXPECT_EQ(handed_by(path, threads, days), one_pass) << threads << " threads";
    EXPECT_EQ(handed_by(path, 1, days, true), one_pass) << "mapped";
    EXPECT_EQ(handed_by(path, threads, days, true), one_pass)
        << "mapped, " << threads << " threads";
    if (days.size() == 1) {
        const std::vector<std::string> collected = collected_by(path, 1, false);
        EXPECT_EQ(collected_by(path, threads, false), collected) << threads << " threads";
        EXPECT_EQ(collected_by(path, threads, true), collected)
            << "mapped, " << threads << " threads";
    }
}

// Days around two ends of February: a line dated 29 February counts on the leap
// day and, moved, on 1 March of the common year, so that one line counts on
// several days.
WantedDays days_around_february() {
    WantedDays wanted;
    const struct {
        Day first;
        std::int32_t dow; // of the first
        std::int32_t count;
    } runs[] = {{{2023, 2, 25}, 6, 9}, {{2024, 2, 28}, 3, 3}};
    for (const auto& run : runs) {
        const std::int32_t february_days = run.first.year % 4 == 0 ? 29 : 28;
        for (std::int32_t i = 0; i < run.count; ++i) {
            const std::int32_t day_of_year = run.first.day + i; // [25, 33]
            const bool in_march = day_of_year > february_days;
            wanted.add({run.first.year, in_march ? 3 : 2,
                        in_march ? day_of_year - february_days : day_of_year, (run.dow + i) % 7});
        }
    }
    return wanted;
}

class ReaderDifferential : public EventLibraryTest {
  protected:
    std::vector<Event> collect_and_reset() {
        const std::vector<Event> result = events_read();
        reset_events();
        return result;
    }

    void expect_same_events(const std::string& content) {
        const std::string path = write_file("generated.own", content);
        // From two threads to the most, as the sizes fall.
        expect_shared_scan_agrees(path, 2 + content.size() % (most_scan_threads - 1));
        library_file_read(path.c_str());
        const std::int32_t counted = events;
        const std::vector<Event> read = collect_and_reset();
        reference_read(content);
        EXPECT_EQ(counted, events);
        EXPECT_EQ(read, collect_and_reset());
    }

    // Libraries of `lines` lines from each seed of [first, last), each read on
    // one of the test days.
    void expect_same_events_generated(unsigned first, unsigned last, std::size_t lines) {
        for (unsigned seed = first; seed < last; ++seed) {
            SCOPED_TRACE(seed);
            LibraryGenerator generator(seed);
            const Day& day = days[seed % std::size(days)];
            set_date(day.year, day.month, day.day);
            expect_same_events(generator.library(day, lines));
        }
    }
};

TEST_F(ReaderDifferential, GeneratedLibraries) {
    expect_same_events_generated(1, 401, 60);
}

// Several blocks of the reader, so that lines of every kind straddle its block ends.
TEST_F(ReaderDifferential, LibrariesOfSeveralMegabytes) {
    expect_same_events_generated(1000, 1003, 60000);
}

// A mapped file of several spans of the system's page tables for each of two
// threads, whose stretches begin where the spans do, within lines.
TEST_F(ReaderDifferential, MappedFileCutAtPageTableSpans) {
    set_date(2003, 6, 14);
    LibraryGenerator generator(11);
    std::string content;
    while (content.size() < (std::size_t{9} << 20)) {
        content += generator.library({2003, 6, 14}, 10000);
    }
    expect_shared_scan_agrees(write_file("spans.own", content), 2);
}

// A mapped file of many drop steps, read dropping what it has passed a page at
// a time or a few pages at a time, in one pass and shared, its stretches
// beginning within steps: the same lines as a read of it.
TEST_F(ReaderDifferential, MappedReadsDroppingPassedPages) {
    set_date(2003, 6, 14);
    LibraryGenerator generator(5);
    std::string content;
    while (content.size() < 3 * read_block_size + 12345) {
        content += generator.library({2003, 6, 14}, 1000);
    }
    const std::string path = write_file("dropped.own", content);
    const WantedDays days = WantedDays::selected_day();
    const std::vector<Handed> read = handed_by(path, 1, days);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (const std::size_t step : {page, 3 * page, read_block_size}) {
        for (const std::size_t threads : {std::size_t{1}, std::size_t{3}, most_scan_threads}) {
            SCOPED_TRACE(std::to_string(step) + "-byte steps, " + std::to_string(threads) +
                         " threads");
            EXPECT_EQ(handed_by(path, threads, days, true, step), read);
        }
    }
}

// A long line ending at each position around the end of the reader's block.
TEST_F(ReaderDifferential, LongLinesAtTheBlockEnd) {
    constexpr std::size_t block = read_block_size;
    set_date(2024, 1, 15);
    const std::string filler_line = "S0115     " + std::string(88, 'f') + "\n"; // 99 bytes
    for (std::size_t shift = 0; shift < std::min<std::size_t>(2100, block / 2); shift += 7) {
        SCOPED_TRACE(shift);
        std::string content;
        while (content.size() + filler_line.size() < block - shift) {
            content += filler_line;
        }
        content += "B01151900 " + std::string(1013 + shift % 5, 'x') + (shift % 2 ? "\r\n" : "\n");
        content += "S0115     after\n";
        expect_same_events(content);
    }
}

// Hostile shapes: nothing but NUL bytes, carriage returns or line feeds, one line
// of several megabytes, a line ending right after the fixed columns, and NUL bytes
// inside the fixed columns and the text.
TEST_F(ReaderDifferential, HostileLibraries) {
    using namespace std::string_literals; // "..."s keeps the NUL bytes a literal holds
    set_date(2024, 1, 15);
    const std::string cases[] = {
        std::string(5000, '\0'),
        std::string(5000, '\r'),
        std::string(5000, '\n'),
        "B01151929 " + std::string(3 << 20, 'y') + "\nB0115     next\n",
        "B0115" + std::string(3 << 20, '1'),
        "B01151929\n\nB01151929 \r\n\rB01151929 x\0yz\nS0115    C\0\n"s,
        "B0115\0     abc\nS0115     ab\0\n"s,
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(content.substr(0, 40));
        expect_same_events(content);
    }
}

// Files mapped whole, their ends around a page's end and a block's: the margin
// after them within their last page or a page of its own, the last line with
// its line feed or without, the last line over-long.
TEST_F(ReaderDifferential, MappedFilesEndingAroundPagesAndBlocks) {
    set_date(2024, 1, 15);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    LibraryGenerator generator(7);
    std::string lines;
    // Longer than the longest case below, whatever size the build gives a block.
    while (lines.size() < std::max(3 * read_block_size, 4 * page)) {
        lines += generator.library({2024, 1, 15}, 100);
    }
    const std::string long_line = "S0115     " + std::string(piece_size + 200, 'z');
    for (const std::size_t end :
         {std::size_t{1}, std::size_t{13}, page - 1, page, page + 1, 2 * page - 64, 3 * page,
          read_block_size - 1, read_block_size, read_block_size + 1, 2 * read_block_size + page}) {
        for (const char* last : {"", "\n", "over-long"}) {
            SCOPED_TRACE(std::to_string(end) + " bytes, the last line " + last);
            std::string content = lines.substr(0, end);
            if (last == std::string("over-long")) {
                content.resize(end > long_line.size() ? end - long_line.size() : 0);
                content += long_line;
            } else if (*last != '\0') {
                content.back() = '\n';
            }
            ASSERT_EQ(content.size(), std::max(end, *last == 'o' ? long_line.size() : end));
            expect_shared_scan_agrees(write_file("sized.own", content), 3);
        }
    }
}

// The lines of several days at once, each handed on with all its days, as one
// pass hands them on.
TEST_F(ReaderDifferential, SharedScanOfSeveralDays) {
    const WantedDays wanted = days_around_february();
    for (unsigned seed = 1; seed < 41; ++seed) {
        SCOPED_TRACE(seed);
        LibraryGenerator generator(seed);
        const Day& day = days[seed % std::size(days)];
        const std::string path = write_file("days.own", generator.library(day, 400));
        expect_shared_scan_agrees(path, 2 + seed % (most_scan_threads - 1), wanted);
    }
}

// A scan shared by two threads, the end of the first stretch on each byte of
// lines of every shape the reader treats apart, and around them.
TEST_F(ReaderDifferential, SharedScanEndsItsFirstStretchAnywhere) {
    using namespace std::string_literals;
    set_date(2024, 1, 15);
    const std::string before = "B01151900 first\n";
    const std::string after = "S0115    Cafter\n";
    const std::string shapes[] = {
        "S0115     crlf\r\n",
        "B0115\0    nul\n"s,
        "S0115    Cjoined to the line before\n",
        "\n\r\n",
        "B01151929 " + std::string(piece_size - 11, 'p') + "\n", // a piece with its line feed
        "B01151929 " + std::string(piece_size - 10, 'p') + "\r\n",
        "S01151929 " + std::string(2500, 'q') + "\r\n",
    };
    for (const std::string& shape : shapes) {
        // Two stretches split the file evenly: line feeds before the shape and
        // at the end move the shape over the end of the first, kept at `half`.
        const std::size_t half = before.size() + shape.size() + after.size() + 8;
        for (std::size_t i = 0; i <= shape.size() + 4; ++i) {
            if (i > 40 && i + 40 < shape.size() && (i < piece_size - 20 || i > piece_size + 20)) {
                continue; // the middle of a long line, but around a piece's end
            }
            SCOPED_TRACE(shape.substr(0, 20) + " from " + std::to_string(i));
            const std::size_t ahead = half + 2 - before.size() - i; // the shape at half - i + 2
            const std::string content = before + std::string(ahead, '\n') + shape + after;
            expect_shared_scan_agrees(
                write_file("shape.own", content + std::string(2 * half - content.size(), '\n')), 2);
        }
    }
}

} // namespace
