#include "library/library_reader.h"

#include "library/contacts.h"
#include "library/days_collector.h"
#include "library/helper_threads.h"
#include "library/library.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/text.h"
#include "library/text_store.h"
#include "library/trace.h"
#include "state/state.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#if defined(__SSE2__) && !defined(TEVO_PORTABLE_READER)
#define TEVO_READER_SSE2 1
#include <emmintrin.h>
#endif

namespace {

// A line as read (line feed included) needs more than this: ten fixed columns
// and at least two characters of text.
constexpr std::size_t shortest_line = 12;
constexpr char continuation_mark = 'C';

// Zero-based positions of the fixed columns.
constexpr std::size_t month_column = 1;
constexpr std::size_t day_column = 3;
constexpr std::size_t year_column = 5;
constexpr std::size_t weekday_column = 9;
constexpr std::size_t text_column = 10;
constexpr std::size_t month_width = 2;
constexpr std::size_t day_width = 2;
constexpr std::size_t year_width = 4;

struct LineKind {
    char letter;
    OptionBit section; // the switch that keeps lines of this kind
    EventKind kind;
};

constexpr LineKind line_kinds[] = {
    {'B', lib_birthdays, event_birthday},
    {'S', lib_events, event_anniversary},
};

// The decimal number written in line[start, start + width), read no further
// than `length`: leading blanks, an optional sign, digits up to the first other
// character; 0 without digits. At most four digits, so it cannot overflow.
std::int32_t field_value(const char* line, std::size_t length, std::size_t start,
                         std::size_t width) {
    const std::size_t end = std::min(length, start + width);
    std::size_t i = start;
    while (i < end && is_blank(line[i])) {
        ++i;
    }
    bool negative = false;
    if (i < end && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    std::int32_t value = 0; // [0, 9999]
    for (; i < end && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
    }
    return negative ? -value : value;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The value of `width` digits at `digits`, each of them '0' to '9'.
std::int32_t digits_value(const char* digits, std::size_t width) {
    std::int32_t value = 0; // [0, 9999]
    for (std::size_t i = 0; i < width; ++i) {
        value = value * 10 + (digits[i] - '0');
    }
    return value;
}

// The month, day and year fields of `line` (its content cut after column 9,
// `length` bytes), as field_value reads them; when all eight columns are digits,
// as in nearly every line, without its walk over blanks and signs.
struct DateFields {
    std::int32_t month;
    std::int32_t day;
    std::int32_t year;
};

DateFields date_fields(const char* line, std::size_t length) {
    constexpr std::size_t fields_end = year_column + year_width;
    if (length >= fields_end && std::all_of(line + month_column, line + fields_end, is_digit)) {
        return {digits_value(line + month_column, month_width),
                digits_value(line + day_column, day_width),
                digits_value(line + year_column, year_width)};
    }
    return {field_value(line, length, month_column, month_width),
            field_value(line, length, day_column, day_width),
            field_value(line, length, year_column, year_width)};
}

constexpr std::int32_t february = 2;
constexpr std::int32_t leap_day = 29;

// Which kinds of line the switches keep: a bit for each of line_kinds, in its
// order. Read from the switches once a file, on the reader's own thread, so that
// the threads that scan never read them.
using KindsKept = unsigned;

KindsKept kinds_kept() {
    KindsKept kept = 0;
    for (std::size_t i = 0; i < std::size(line_kinds); ++i) {
        kept |= (option_on(line_kinds[i].section) ? 1u : 0u) << i;
    }
    return kept;
}

// What a line that counts hands to the sink: the event and the days it counts on.
struct CountedLine {
    EventLine event;
    std::size_t count; // [1, WantedDays::most_days]
    DayMatch matches[WantedDays::most_days];
};

// Whether the line counts on a wanted day, filling `counted` when it does.
// `line` is its content cut after column 9, or shorter; `text` the content from
// column 11. It reads nothing but its arguments.
bool count_line(const WantedDays& days, KindsKept kinds, const char* line, const char* text,
                std::size_t text_length, char weekday, CountedLine& counted) {
    std::size_t kind_index = 0; // [0, size of line_kinds]
    while (kind_index < std::size(line_kinds) &&
           !(((kinds >> kind_index) & 1u) != 0 && line[0] == line_kinds[kind_index].letter)) {
        ++kind_index;
    }
    if (kind_index == std::size(line_kinds)) {
        return false;
    }
    const DateFields fields = date_fields(line, std::strlen(line));
    const std::int32_t month = fields.month;
    const std::int32_t day = fields.day;
    const std::int32_t weekday_number = is_digit(weekday) ? weekday - '0' : 0; // [0, 9]
    std::size_t count = 0;
    for (auto link = days.first(month, day); link != WantedDays::none; link = days.next(link)) {
        const WantedDays::Index index = days.day_of(link);
        if (days.weekday_fits(index, weekday_number)) {
            const bool moved = month == february && day == leap_day && days[index].month != month;
            counted.matches[count++] = {index, moved};
        }
    }
    if (count == 0) {
        return false;
    }
    counted.event = {fields.year, line_kinds[kind_index].kind, weekday == continuation_mark, text,
                     text_length};
    counted.count = count;
    return true;
}

// count_line for one piece of a line as a line-by-line read of 1023 characters
// takes it: the first `length` bytes at `piece`, and a line feed after them when
// `line_feed`. The byte after the piece may be overwritten.
bool count_piece(const WantedDays& days, KindsKept kinds, char* piece, std::size_t length,
                 bool line_feed, CountedLine& counted) {
    // A NUL byte ends the piece as a string: its length and content end there.
    const char* nul = static_cast<const char*>(std::memchr(piece, '\0', length));
    const std::size_t measured =
        nul != nullptr ? static_cast<std::size_t>(nul - piece) : length + (line_feed ? 1 : 0);
    if (measured <= shortest_line) {
        return false;
    }
    const char* carriage_return = static_cast<const char*>(std::memchr(piece, '\r', length));
    std::size_t content = nul != nullptr ? static_cast<std::size_t>(nul - piece) : length;
    if (carriage_return != nullptr) {
        content = std::min(content, static_cast<std::size_t>(carriage_return - piece));
    }
    piece[content] = '\0';
    // Content that ends inside the fixed columns leaves the missing fields blank
    // and the text empty.
    const char weekday = content > weekday_column ? piece[weekday_column] : ' ';
    const std::size_t text_start = std::min(content, text_column);
    if (content > weekday_column) {
        piece[weekday_column] = '\0';
    }
    return count_line(days, kinds, piece, piece + text_start, content - text_start, weekday,
                      counted);
}

// count_piece for a line that passed may_take: `length` bytes at `line`, a line
// feed after them when `line_feed`. The byte after the line may be overwritten.
bool count_found_line(const WantedDays& days, KindsKept kinds, char* line, std::size_t length,
                      bool line_feed, CountedLine& counted) {
    // A carriage return before the line feed is no part of the line.
    if (line_feed && line[length - 1] == '\r') {
        --length;
    }
    if (length + (line_feed ? 1 : 0) > piece_size) {
        return count_piece(days, kinds, line, piece_size, false, counted);
    }
    return count_piece(days, kinds, line, length, line_feed, counted);
}

} // namespace

bool append_continuation(char*& text, std::size_t& length, std::size_t& capacity,
                         const EventLine& line) {
    const std::size_t bytes = length + line.text_length + 2;
    if (bytes > capacity) {
        const std::size_t grown_capacity = std::max(bytes, 2 * capacity);
        char* const grown = text_store_grow(text, length, capacity, grown_capacity);
        if (grown == nullptr) {
            return false;
        }
        text = grown;
        capacity = grown_capacity;
    }
    text[length] = ' ';
    std::memcpy(text + length + 1, line.text, line.text_length + 1);
    length = bytes - 1;
    return true;
}

char* event_text(const EventLine& line) {
    return line.kept_text != nullptr ? line.kept_text
                                     : text_store_copy(line.text, line.text_length);
}

void EventCollector::take(const EventLine& line, const DayMatch* matches, std::size_t count) {
    if (!line.continuation) {
        recent_count_ = 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (line.continuation ? join_to_event_of_day(line, matches[i].day)
                              : add_new_event(line, matches[i])) {
            ++taken_;
        }
    }
}

bool EventCollector::join_to_event_of_day(const EventLine& line, WantedDays::Index day) {
    if (!LLSnodePtr2Last(ListEvents)) {
        return false;
    }
    // The events of one line are appended in the order of their days: the one of
    // `day`, if the last line made one, is among the last recent_count_.
    EventRecord event{};
    LLSnodeDataTo(ListEvents, &event);
    std::size_t back = 0; // [0, recent_count_ - 1]
    while (event.day_offset > day && back + 1 < recent_count_ && LLSnodePtr2Prev(ListEvents)) {
        LLSnodeDataTo(ListEvents, &event);
        ++back;
    }
    if (event.day_offset != day) {
        return false;
    }
    Memo& memo = recent_[back];
    if (back >= recent_count_ || event.text != memo.text) {
        memo.text = event.text;
        memo.length = std::strlen(event.text);
        memo.capacity = memo.length + 1;
    }
    if (!append_continuation(event.text, memo.length, memo.capacity, line)) {
        note_loss(Loss::joined_text);
        return false;
    }
    event.year = line.year;
    event.kind = line.kind;
    LLSnodeDataFrom(ListEvents, &event);
    memo.text = event.text;
    // A join before any line of this reading made an event extends the last one.
    recent_count_ = std::max<std::size_t>(recent_count_, 1);
    return true;
}

bool EventCollector::add_new_event(const EventLine& line, const DayMatch& match) {
    const std::size_t bytes = line.text_length + 1;
    char* const copy = event_text(line);
    if (copy == nullptr) {
        note_loss(Loss::event);
        return false;
    }
    EventRecord record{line.year, line.kind, copy};
    record.day_offset = match.day;
    record.leap_day_moved = match.leap_day_moved;
    if (LLSnodeAppendFrom(ListEvents, &record) != 0) {
        note_loss(Loss::event);
        return false;
    }
    // The events before it move one place back.
    std::copy_backward(recent_, recent_ + std::min(recent_count_, WantedDays::most_days - 1),
                       recent_ + std::min(recent_count_ + 1, WantedDays::most_days));
    recent_[0] = {copy, line.text_length, bytes};
    recent_count_ = std::min(recent_count_ + 1, WantedDays::most_days);
    ++events;
    return true;
}

int library_entry_add(char* line, char* text, char weekday) {
    const WantedDays days = WantedDays::selected_day();
    EventCollector collector;
    CountedLine counted;
    if (count_line(days, kinds_kept(), line, text, std::strlen(text), weekday, counted)) {
        collector.take(counted.event, counted.matches, counted.count);
    }
    return collector.taken() != 0 ? 1 : 0;
}

namespace {

#if defined(TEVO_READER_SSE2)
constexpr std::size_t chunk_size = 64;
static_assert(block_margin >= chunk_size, "a chunk's load may reach into the margin");

// A bit for each line feed among the 64 bytes at `chunk`.
std::uint64_t line_feed_bits(const char* chunk) {
    const __m128i line_feeds = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < chunk_size / sizeof(__m128i); ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk) + i);
        const auto bits = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feeds))); // [0, 0xFFFF]
        mask |= std::uint64_t{bits} << (i * sizeof(__m128i));
    }
    return mask;
}
#endif

// The test of the day, once for each line, before anything else is done with
// it: a line that can count must be long enough, begin with "B" or "S", and
// have month and day columns that may name a wanted day. The four columns are
// read whatever the line's length: the block's margin holds zeros past its end.
// One branch for the three tests, taken by the lines of the day alone.
inline bool may_take(const WantedDays& days, const char* line, std::size_t length) {
    std::uint32_t columns = 0;
    std::memcpy(&columns, line + month_column, sizeof columns);
    const char kind = line[0];
    return (length >= shortest_line) & ((kind == 'B') | (kind == 'S')) & days.may_count(columns);
}

// Calls take(line, length, true) for every line of [begin, end), each ended by
// a line feed, that may be taken; stops, returning false, when take does.
template <class Take> bool take_lines(const WantedDays& days, char* begin, char* end, Take& take) {
    char* line = begin;
#if defined(TEVO_READER_SSE2)
    // 64 bytes at a time, a bit for each line feed among them: a line costs a
    // few instructions, not a call. The last chunk may reach past `end` into the
    // rest of the block or its margin; no line feed of it is taken.
    for (char* chunk = begin; chunk < end; chunk += chunk_size) {
        std::uint64_t line_feeds = line_feed_bits(chunk);
        if (end - chunk < static_cast<std::ptrdiff_t>(chunk_size)) {
            line_feeds &= (std::uint64_t{1} << (end - chunk)) - 1;
        }
        for (; line_feeds != 0; line_feeds &= line_feeds - 1) {
            char* const line_feed = chunk + __builtin_ctzll(line_feeds);
            const auto length = static_cast<std::size_t>(line_feed - line);
            if (may_take(days, line, length) && !take(line, length, true)) {
                return false;
            }
            line = line_feed + 1;
        }
    }
#else
    while (line < end) {
        char* const line_feed =
            static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        const auto length = static_cast<std::size_t>(line_feed - line);
        if (may_take(days, line, length) && !take(line, length, true)) {
            return false;
        }
        line = line_feed + 1;
    }
#endif
    return true;
}

// Calls take(line, length, line_feed) for every line of the started `pass` that
// may be taken: a whole line (`line_feed`: ended by a line feed; the last line
// of a file may lack one) or the kept piece of an over-long one. Stops when take
// returns false.
template <class Take> void take_lines_of_pass(const WantedDays& days, LinePass& pass, Take take) {
    LinePass::Run run{};
    while (pass.next_lines(run)) {
        if (run.line_feeds) {
            if (!take_lines(days, run.begin, run.end, take)) {
                return;
            }
            continue;
        }
        const auto length = static_cast<std::size_t>(run.end - run.begin);
        if (may_take(days, run.begin, length) && !take(run.begin, length, false)) {
            return;
        }
    }
}

// An open file read through the reader's read call.
class CalledFile final : public ByteSource {
  public:
    CalledFile(const ReadCall& call, int file) : call_(call), file_(file) {}
    ssize_t read(char* buffer, std::size_t size) override { return call_(file_, buffer, size); }

  private:
    const ReadCall& call_;
    int file_;
};

// An open file read from `offset` on, leaving the file's own offset alone, so
// that threads can read the same file at once.
class FileFrom final : public ByteSource {
  public:
    FileFrom(int file, std::uint64_t offset) : file_(file), offset_(offset) {}
    ssize_t read(char* buffer, std::size_t size) override {
        const ssize_t got = pread(file_, buffer, size, static_cast<off_t>(offset_));
        if (got > 0) {
            offset_ += static_cast<std::uint64_t>(got);
        }
        return got;
    }

  private:
    int file_;
    std::uint64_t offset_;
};

// The lines of a stretch of a file that count, found and read by a thread and
// kept for the reader to hand on in order: of each, what the sink takes.
class FoundLines {
  public:
    FoundLines() = default;
    ~FoundLines() { std::free(bytes_); }
    FoundLines(const FoundLines&) = delete;
    FoundLines& operator=(const FoundLines&) = delete;

    // Makes room for `bytes` more of lines at once, where the room would grow by
    // doubling; nothing changes when memory runs out.
    void reserve(std::size_t bytes) {
        if (used_ + bytes > capacity_) {
            grow(bytes);
        }
    }

    // False, keeping nothing of the line, when memory runs out.
    bool add(const CountedLine& counted) {
        const EventLine& event = counted.event;
        const std::size_t matches_bytes = counted.count * sizeof(DayMatch);
        const std::size_t bytes = record_size(matches_bytes, event.text_length);
        if (used_ + bytes > capacity_ && !grow(bytes)) {
            return false;
        }
        const Header header{event.year, event.kind, static_cast<std::uint16_t>(event.text_length),
                            static_cast<std::uint16_t>(counted.count), event.continuation};
        char* const record = bytes_ + used_;
        std::memcpy(record, &header, sizeof header);
        std::memcpy(record + sizeof header, counted.matches, matches_bytes);
        std::memcpy(record + sizeof header + matches_bytes, event.text, event.text_length);
        record[sizeof header + matches_bytes + event.text_length] = '\0';
        used_ += bytes;
        return true;
    }

    // Calls sink.take for each line kept, in order, each with its kept text.
    void hand_on(EventSink& sink) {
        for (std::size_t at = text_store_adoption_header; at < used_;) {
            char* const record = bytes_ + at;
            Header header{};
            std::memcpy(&header, record, sizeof header);
            const std::size_t matches_bytes = header.count * sizeof(DayMatch);
            char* const text = record + sizeof header + matches_bytes;
            const EventLine event{header.year, header.kind,        header.continuation,
                                  text,        header.text_length, text};
            // Written there by add as DayMatch objects, at a multiple of their
            // alignment.
            const auto* matches = reinterpret_cast<const DayMatch*>(record + sizeof header);
            sink.take(event, matches, header.count);
            at += record_size(matches_bytes, header.text_length);
        }
    }

    // Hands what is kept to the text store, where the texts handed on live on.
    void give_to_text_store() {
        if (bytes_ != nullptr) {
            text_store_adopt(bytes_, capacity_);
        }
        bytes_ = nullptr;
        used_ = text_store_adoption_header;
        capacity_ = 0;
    }

  private:
    struct Header {
        std::int32_t year;
        EventKind kind;
        std::uint16_t text_length; // [0, piece_size]
        std::uint16_t count;       // [1, WantedDays::most_days]
        bool continuation;
    };
    static_assert(piece_size <= UINT16_MAX && WantedDays::most_days <= UINT16_MAX,
                  "a header holds a line's length and its days");
    // A record: its header, its matches, its text and a NUL, rounded up so that
    // the next record's header and matches lie at their alignment.
    static constexpr std::size_t record_alignment = alignof(Header);
    static_assert(sizeof(Header) % alignof(DayMatch) == 0 &&
                      record_alignment % alignof(DayMatch) == 0,
                  "the matches lie at their alignment after a header");
    static std::size_t record_size(std::size_t matches_bytes, std::size_t text_length) {
        const std::size_t bytes = sizeof(Header) + matches_bytes + text_length + 1;
        return (bytes + record_alignment - 1) / record_alignment * record_alignment;
    }
    // The allocation grows by doubling from this many bytes.
    static constexpr std::size_t first_capacity = 4096;

    bool grow(std::size_t bytes) {
        const std::size_t wanted = std::max({first_capacity, 2 * capacity_, used_ + bytes});
        char* const grown = static_cast<char*>(std::realloc(bytes_, wanted));
        if (grown == nullptr) {
            return false;
        }
        bytes_ = grown;
        capacity_ = wanted;
        return true;
    }

    // The records follow the bytes the text store keeps for itself.
    char* bytes_ = nullptr;
    std::size_t used_ = text_store_adoption_header;
    std::size_t capacity_ = 0;
};

// A stretch of a file: the lines that begin in [begin, end) of it, the last
// stretch reading on to the file's end.
struct Stretch {
    std::uint64_t begin = 0;
    std::uint64_t end = no_limit;
    std::size_t bytes = 0; // how many bytes its lines hold, about
    // What the thread that scanned it found in it: all its lines that count when
    // `complete`, else too little memory to keep them; those before a read error
    // when `error` (errno) is set. Written before `scanned` is set.
    FoundLines found;
    bool complete = false;
    int error = 0;
    std::atomic<bool> scanned{false};

    // A pass through it starts at the byte before it, in the line that byte
    // ends, so that the stretch's first line is the first that begins in it.
    std::uint64_t pass_start() const { return begin > 0 ? begin - 1 : 0; }
    bool within_line() const { return begin > 0; }
    std::uint64_t pass_limit() const { return end == no_limit ? no_limit : end - pass_start(); }

    void mark_scanned() {
        scanned.store(true, std::memory_order_release);
        scanned.notify_one();
    }
    void wait_scanned() const { scanned.wait(false, std::memory_order_acquire); }
};

// A file is cut into this many stretches for each thread that scans it, each
// claimed by the first thread free to scan it, so that the reader's thread hands
// on the lines of one stretch while the others scan later ones: only the
// stretches scanned last wait for the handing on. Measured on the benchmark's
// library: its week ahead (22k events) runs in 10.8 ms instead of 14.1 ms with
// one stretch a thread, its one day no slower; 4 and 16 measure as 8.
constexpr std::size_t stretches_per_thread = 8;
constexpr std::size_t most_stretches = most_scan_threads * stretches_per_thread;

// Finds and reads the lines of `stretch` of `file` that count, with `pass`,
// which has a block. It touches nothing but the stretch and the pass and reads
// nothing but its arguments and the file.
void find_lines(const WantedDays& days, KindsKept kinds, int file, Stretch& stretch,
                LinePass& pass) {
    FileFrom source(file, stretch.pass_start());
    pass.start(source, stretch.within_line(), stretch.pass_limit());
    // A line counts on a wanted day about as often as its date is one of them,
    // and what is kept of it is its text and a header of about as many bytes as
    // a short text: room for twice the share of the stretch's bytes seldom has
    // to grow, which costs a copy and fresh pages each time, and the pages never
    // written cost nothing. Without memory for it the room grows as lines come.
    constexpr std::size_t days_a_year = 366;
    stretch.found.reserve(stretch.bytes / days_a_year * days.size() * 2);
    bool kept = true;
    CountedLine counted;
    take_lines_of_pass(days, pass, [&](char* line, std::size_t length, bool line_feed) {
        kept = !count_found_line(days, kinds, line, length, line_feed, counted) ||
               stretch.found.add(counted);
        return kept;
    });
    stretch.complete = kept;
    stretch.error = pass.error();
}

static_assert(most_scan_threads - 1 <= most_helper_threads, "a scan has a helper for each thread");

// What a helper scans: the stretches of a file it claims.
struct ScanJob {
    const WantedDays& days;
    KindsKept kinds;
    int file;
    Stretch* stretches;
    PartClaims& claims;
};

// What a helper does: scans the stretches it claims until none is left. A
// stretch it has no block for is left incomplete, for the reader to read.
void scan_claimed(void* argument) {
    const ScanJob& job = *static_cast<const ScanJob*>(argument);
    LinePass pass;
    const bool reserved = pass.reserve(read_block_size);
    for (std::size_t i = job.claims.claim(); i < job.claims.count(); i = job.claims.claim()) {
        if (reserved) {
            find_lines(job.days, job.kinds, job.file, job.stretches[i], pass);
        }
        job.stretches[i].mark_scanned();
    }
}

// What open_if_regular gives for a name that is there but is no regular file.
constexpr int not_regular = -2;

// Opens `path` for reading when it names a regular file, and fills `status`:
// the descriptor, `not_regular`, or -1 when it cannot be opened. A FIFO, a
// device or a folder is never read, and only one reached through a symbolic
// link (which anybody can plant in a shared folder) could act on being opened:
// the open follows no link in the last place, and a link is followed only once
// `stat` has found a regular file behind it. The open does not wait, for a FIFO,
// nor makes a terminal the controlling one; what was opened is checked again,
// so that a name changed meanwhile is passed over too. Saves the `stat` of
// every file that is no link: a fifth of the system calls of a small file.
int open_if_regular(const char* path, struct stat& status) {
    constexpr int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int file = open(path, flags | O_NOFOLLOW);
    // POSIX says ELOOP for a link refused so; the BSDs say EMLINK.
    if (file < 0 && (errno == ELOOP || errno == EMLINK)) {
        if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
            return not_regular;
        }
        file = open(path, flags);
    }
    if (file < 0) {
        return -1;
    }
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        return not_regular;
    }
    return file;
}

} // namespace

LibraryReader::LibraryReader(const WantedDays& days, EventSink& sink, ReadCall read_call)
    : days_(days), sink_(sink), read_call_(std::move(read_call)), own_read_call_(!read_call_) {
    if (own_read_call_) {
        read_call_ = [](int file, char* buffer, std::size_t size) {
            return ::read(file, buffer, size);
        };
    }
}

void LibraryReader::take_pass() {
    take_lines_of_pass(days_, pass_, [this](char* line, std::size_t length, bool line_feed) {
        take_found_line(line, length, line_feed);
        return true;
    });
    error_ = pass_.error();
}

std::size_t LibraryReader::stretch_count(std::size_t size) const {
    if (!own_read_call_ || size < sharing_.smallest_file) {
        return 1;
    }
    return std::min({threads_asked(sharing_.threads), most_scan_threads,
                     size / std::max<std::size_t>(sharing_.smallest_stretch, 1)});
}

void LibraryReader::read_in_stretches(int file, std::size_t size, std::size_t threads) {
    // No stretch is empty: a smaller file has fewer threads.
    const std::size_t count = std::min(threads * stretches_per_thread, size);
    Stretch stretches[most_stretches];
    for (std::size_t i = 0; i < count; ++i) {
        stretches[i].bytes = size / count;
        if (i > 0) {
            stretches[i].begin = stretches[i - 1].end = size / count * i;
        }
    }
    PartClaims claims(count);
    // The reader's own thread scans too, alone if no helper can be had.
    ScanJob job{days_, kinds_, file, stretches, claims};
    HelperJobs helpers;
    helpers.run_on(threads - 1, scan_claimed, &job);
    for (std::size_t i = 0; i < count && error_ == 0; ++i) {
        // Until another thread claims stretch i, the reader's thread scans the
        // stretches it claims for later, or takes stretch i itself.
        const bool own = claims.claim_until(i, [&](std::size_t later) {
            find_lines(days_, kinds_, file, stretches[later], pass_);
            stretches[later].mark_scanned();
        });
        Stretch& stretch = stretches[i];
        if (!own) {
            stretch.wait_scanned();
            if (stretch.complete) {
                stretch.found.hand_on(sink_);
                stretch.found.give_to_text_store();
                error_ = stretch.error;
                continue;
            }
        }
        // The reader reads the stretch itself, with its own block: one it
        // claimed, and one whose lines found did not fit in memory (read again,
        // so that no line is lost).
        FileFrom source(file, stretch.pass_start());
        pass_.start(source, stretch.within_line(), stretch.pass_limit());
        take_pass();
    }
    claims.close();
    helpers.wait();
}

void LibraryReader::take_found_line(char* line, std::size_t length, bool line_feed) {
    CountedLine counted;
    if (count_found_line(days_, kinds_, line, length, line_feed, counted)) {
        sink_.take(counted.event, counted.matches, counted.count);
    }
}

ReadOutcome LibraryReader::read(const char* path) {
    if (mopts.debug) {
        debug_trace("debug: searching database `%s`...\n", path);
        debug_trace("debug: raw-date(search) %i-%i-%i\n", greg.year, greg.month, greg.day);
    }
    struct stat status {};
    const int file = open_if_regular(path, status);
    if (file == not_regular) {
        return ReadOutcome::skipped;
    }
    if (file < 0) {
        std::fprintf(stderr, "tevo: unable to open `%s` for reading\n", path);
        return ReadOutcome::failed;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    if (!pass_.reserve(size)) {
        close(file);
        note_loss(Loss::unread_file);
        return ReadOutcome::failed;
    }
    error_ = 0;
    kinds_ = kinds_kept();
    // An address book is read whole and its dates taken as the lines they make.
    const bool contacts = is_contacts_name(path);
    if (const std::size_t count = contacts ? 1 : stretch_count(size); count > 1) {
        read_in_stretches(file, size, count);
    } else {
        CalledFile source(read_call_, file);
        ContactsSource contacts_source(source);
        pass_.start(contacts ? static_cast<ByteSource&>(contacts_source) : source, false);
        take_pass();
    }
    close(file);
    if (error_ != 0) {
        std::fprintf(stderr, "tevo: unable to read `%s`: %s\n", path, std::strerror(error_));
        return ReadOutcome::failed;
    }
    return ReadOutcome::read;
}

namespace {

void note_outcome(ReadOutcome outcome) {
    if (outcome == ReadOutcome::failed) {
        library_unreadable = true;
    }
}

} // namespace

void library_file_read(const char* path) {
    const WantedDays days = WantedDays::selected_day();
    EventCollector collector;
    LibraryReader reader(days, collector);
    note_outcome(reader.read(path));
}

void library_file_read_queued() {
    if (mopts.days_ahead > 0) {
        library_file_read_queued_days();
        return;
    }
    const WantedDays days = WantedDays::selected_day();
    EventCollector collector;
    LibraryReader reader(days, collector);
    LLSnodeForEach<char*>(ListLibraries,
                          [&reader](const char* name) { note_outcome(reader.read(name)); });
}
