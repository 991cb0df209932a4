#include "library/library_reader.h"

#include "library/days_collector.h"
#include "library/library.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/text.h"
#include "library/trace.h"
#include "state/state.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#if defined(__SSE2__) && !defined(TEVO_PORTABLE_READER)
#define TEVO_READER_SSE2 1
#include <emmintrin.h>
#endif

namespace {

// A line-by-line read takes at most 1023 characters; of a longer line only the
// first 1023 count.
constexpr std::size_t piece_size = 1023;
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

// Hands the line on when it counts on a wanted day. `line` is its content cut
// after column 9, or shorter; `text` the content from column 11.
void hand_on(const WantedDays& days, EventSink& sink, const char* line, const char* text,
             std::size_t text_length, char weekday) {
    const LineKind* line_kind =
        std::find_if(std::begin(line_kinds), std::end(line_kinds), [line](const LineKind& k) {
            return option_on(k.section) && line[0] == k.letter;
        });
    if (line_kind == std::end(line_kinds)) {
        return;
    }
    const DateFields fields = date_fields(line, std::strlen(line));
    const std::int32_t month = fields.month;
    const std::int32_t day = fields.day;
    const std::int32_t weekday_number = is_digit(weekday) ? weekday - '0' : 0; // [0, 9]
    DayMatch matches[WantedDays::most_days];
    std::size_t count = 0;
    for (auto link = days.first(month, day); link != WantedDays::none; link = days.next(link)) {
        const WantedDays::Index index = days.day_of(link);
        if (days.weekday_fits(index, weekday_number)) {
            const bool moved = month == february && day == leap_day && days[index].month != month;
            matches[count++] = {index, moved};
        }
    }
    if (count == 0) {
        return;
    }
    const EventLine event{fields.year, line_kind->kind, weekday == continuation_mark, text,
                          text_length};
    sink.take(event, matches, count);
}

} // namespace

bool append_continuation(char*& text, std::size_t& length, std::size_t& capacity,
                         const EventLine& line) {
    const std::size_t bytes = length + line.text_length + 2;
    if (bytes > capacity) {
        const std::size_t grown_capacity = std::max(bytes, 2 * capacity);
        char* const grown = static_cast<char*>(std::realloc(text, grown_capacity));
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
    char* copy = static_cast<char*>(std::malloc(bytes));
    if (copy == nullptr) {
        note_loss(Loss::event);
        return false;
    }
    std::memcpy(copy, line.text, bytes);
    EventRecord record{line.year, line.kind, copy};
    record.day_offset = match.day;
    record.leap_day_moved = match.leap_day_moved;
    if (LLSnodeAppendFrom(ListEvents, &record) != 0) {
        std::free(copy);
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
    hand_on(days, collector, line, text, std::strlen(text), weekday);
    return collector.taken() != 0 ? 1 : 0;
}

namespace {

// Past the end of what was read the block holds zero bytes for the width of a
// chunk: the search loads whole chunks, and the day test the first bytes of the
// shortest line.
constexpr std::size_t block_margin = 64;
// Blocks grow in steps of this, so that a queue of files of similar sizes does
// not allocate for each.
constexpr std::size_t block_step = 64 * 1024;

#if defined(TEVO_READER_SSE2)
constexpr std::size_t chunk_size = 64;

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

} // namespace

LibraryReader::LibraryReader(const WantedDays& days, EventSink& sink, ReadCall read_call)
    : days_(days), sink_(sink), read_call_(std::move(read_call)) {
    if (!read_call_) {
        read_call_ = [](int file, char* buffer, std::size_t size) {
            return ::read(file, buffer, size);
        };
    }
}

LibraryReader::~LibraryReader() {
    std::free(block_);
}

// A block for a file of `file_size` bytes: one read takes it whole when it is
// no larger than `read_block_size`. A block that cannot grow for lack of memory
// serves as it is; false when there is none.
bool LibraryReader::reserve_block(std::size_t file_size) {
    const std::size_t wanted =
        std::clamp((file_size / block_step + 1) * block_step, smallest_read_block, read_block_size);
    if (wanted <= block_capacity_) {
        return true;
    }
    char* const grown = static_cast<char*>(std::malloc(wanted + block_margin));
    if (grown == nullptr) {
        return block_ != nullptr;
    }
    std::free(block_);
    block_ = grown;
    block_capacity_ = wanted;
    return true;
}

void LibraryReader::start_file(int file) {
    file_ = file;
    begin_ = filled_ = block_;
    skipping_ = false;
    at_end_ = false;
    error_ = 0;
}

bool LibraryReader::next_lines(LineRun& run) {
    for (;;) {
        if (skipping_) {
            char* const line_feed = static_cast<char*>(
                std::memchr(begin_, '\n', static_cast<std::size_t>(filled_ - begin_)));
            skipping_ = line_feed == nullptr;
            begin_ = skipping_ ? filled_ : line_feed + 1;
        }
        const auto pending = static_cast<std::size_t>(filled_ - begin_);
        if (char* const last = static_cast<char*>(memrchr(begin_, '\n', pending))) {
            run = {begin_, last + 1, true};
            begin_ = last + 1;
            return true;
        }
        // More than a piece, its line feed and a carriage return: an over-long line,
        // whose first piece is all that counts.
        if (pending > piece_size + 1) {
            run = {begin_, begin_ + piece_size, false};
            skipping_ = true;
            begin_ = filled_;
            return true;
        }
        if (at_end_) {
            if (pending == 0) {
                return false;
            }
            run = {begin_, filled_, false};
            begin_ = filled_;
            return true;
        }
        if (!read_more()) {
            return false;
        }
    }
}

// [begin_, filled_) is the start of a line: moves it to the front of the block
// and reads on after it.
bool LibraryReader::read_more() {
    const auto kept = static_cast<std::size_t>(filled_ - begin_);
    std::memmove(block_, begin_, kept);
    begin_ = block_;
    filled_ = block_ + kept;
    ssize_t got = 0;
    do {
        got = read_call_(file_, filled_, block_capacity_ - kept);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        error_ = errno;
        return false;
    }
    at_end_ = got == 0;
    filled_ += got;
    std::memset(filled_, 0, block_margin);
    return true;
}

namespace {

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

} // namespace

// Takes every line of [begin, end), each ended by a line feed.
void LibraryReader::take_lines(char* begin, char* end) {
    // Held here, where the calls for the lines that pass cannot change it.
    const WantedDays& days = days_;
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
            if (may_take(days, line, length)) {
                take_found_line(line, length, true);
            }
            line = line_feed + 1;
        }
    }
#else
    while (line < end) {
        char* const line_feed =
            static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        const auto length = static_cast<std::size_t>(line_feed - line);
        if (may_take(days, line, length)) {
            take_found_line(line, length, true);
        }
        line = line_feed + 1;
    }
#endif
}

// A line of the file, whole or the kept piece of an over-long one.
inline void LibraryReader::take_line(char* line, std::size_t length, bool line_feed) {
    if (!may_take(days_, line, length)) {
        return;
    }
    take_found_line(line, length, line_feed);
}

void LibraryReader::take_found_line(char* line, std::size_t length, bool line_feed) {
    // A carriage return before the line feed is no part of the line.
    if (line_feed && line[length - 1] == '\r') {
        --length;
    }
    if (length + (line_feed ? 1 : 0) > piece_size) {
        take_piece(line, piece_size, false);
        return;
    }
    take_piece(line, length, line_feed);
}

// One piece of a line as a line-by-line read of 1023 characters takes it: the
// first `length` bytes at `piece`, and a line feed after them when `line_feed`.
// The byte after the piece may be overwritten.
void LibraryReader::take_piece(char* piece, std::size_t length, bool line_feed) {
    // A NUL byte ends the piece as a string: its length and content end there.
    const char* nul = static_cast<const char*>(std::memchr(piece, '\0', length));
    const std::size_t measured =
        nul != nullptr ? static_cast<std::size_t>(nul - piece) : length + (line_feed ? 1 : 0);
    if (measured <= shortest_line) {
        return;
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
    hand_on(days_, sink_, piece, piece + text_start, content - text_start, weekday);
}

ReadOutcome LibraryReader::read(const char* path) {
    if (mopts.debug) {
        debug_trace("debug: searching database `%s`...\n", path);
        debug_trace("debug: raw-date(search) %i-%i-%i\n", greg.year, greg.month, greg.day);
    }
    struct stat status {};
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        return ReadOutcome::skipped;
    }
    // Not blocking, and checked again once open, so that a name that turned into a
    // FIFO or a device after the test above is skipped instead of waited on.
    const int file = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        std::fprintf(stderr, "tevo: unable to open `%s` for reading\n", path);
        return ReadOutcome::failed;
    }
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        return ReadOutcome::skipped;
    }
    if (!reserve_block(static_cast<std::size_t>(status.st_size))) {
        close(file);
        note_loss(Loss::unread_file);
        return ReadOutcome::failed;
    }
    start_file(file);
    LineRun run{};
    while (next_lines(run)) {
        if (run.line_feeds) {
            take_lines(run.begin, run.end);
        } else {
            take_line(run.begin, static_cast<std::size_t>(run.end - run.begin), false);
        }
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
