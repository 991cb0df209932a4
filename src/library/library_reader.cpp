#include "dates/scaldate.h"
#include "library/library.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/text.h"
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
#if defined(__SSE2__)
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

constexpr std::int32_t february = 2;
constexpr std::int32_t march = 3;
constexpr std::int32_t leap_day = 29;

// A line dated 29 February is taken on 1 March when the selected year has no
// leap day, so that it is not lost for three years out of four.
bool date_matches(std::int32_t month, std::int32_t day) {
    if (month == february && day == leap_day && !isleap(same_calendar_year(greg.year))) {
        month = march;
        day = 1;
    }
    return month == greg.month && day == greg.day;
}

// The text of the event read last, so that a run of continuation lines neither
// measures it again nor copies it for every line: its length and the bytes
// allocated for it, which grow by doubling. Kept while one file is read only,
// when nothing but the reader changes the event list: a join at the start of a
// file measures the event it extends once.
struct LastText {
    const char* text = nullptr;
    std::size_t length = 0;
    std::size_t capacity = 0;
};
LastText last_text;

void remember_text(const char* text, std::size_t length, std::size_t capacity) {
    last_text = LastText{text, length, capacity};
}

int join_to_last_event(std::int32_t year, std::int32_t kind, const char* text) {
    if (!LLSnodePtr2Last(ListEvents)) {
        return 0;
    }
    EventRecord last{};
    LLSnodeDataTo(ListEvents, &last);
    if (last.text != last_text.text) {
        const std::size_t length = std::strlen(last.text);
        remember_text(last.text, length, length + 1);
    }
    const std::size_t old_length = last_text.length;
    const std::size_t added_length = std::strlen(text);
    const std::size_t bytes = old_length + added_length + 2;
    char* joined = last.text;
    if (bytes > last_text.capacity) {
        const std::size_t capacity = std::max(bytes, 2 * last_text.capacity);
        joined = static_cast<char*>(std::realloc(last.text, capacity));
        if (joined == nullptr) {
            note_loss(Loss::joined_text);
            return 0;
        }
        last_text.capacity = capacity;
    }
    joined[old_length] = ' ';
    std::memcpy(joined + old_length + 1, text, added_length + 1);
    const EventRecord extended{year, kind, joined};
    LLSnodeDataFrom(ListEvents, &extended);
    remember_text(joined, bytes - 1, last_text.capacity);
    return 1;
}

int add_new_event(std::int32_t year, std::int32_t kind, const char* text) {
    const std::size_t bytes = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(bytes));
    if (copy == nullptr) {
        note_loss(Loss::event);
        return 0;
    }
    std::memcpy(copy, text, bytes);
    const EventRecord record{year, kind, copy};
    if (LLSnodeAppendFrom(ListEvents, &record) != 0) {
        std::free(copy);
        note_loss(Loss::event);
        return 0;
    }
    remember_text(copy, bytes - 1, bytes);
    ++events;
    return 1;
}

// The selected day as the month and day columns write it with two digits each,
// as the four bytes of columns 2 to 5 read in memory order; the second is 29
// February when the selected day is 1 March of a year without it, else the first
// again. A line whose four columns are digits matches only one of these; any
// other line is parsed in full.
struct DayKeys {
    std::uint32_t day;
    std::uint32_t leap_day;
};

std::uint32_t columns_key(std::int32_t month, std::int32_t day) {
    const char text[4] = {static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10),
                          static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10)};
    std::uint32_t key = 0;
    std::memcpy(&key, text, sizeof key);
    return key;
}

DayKeys day_keys() {
    const std::uint32_t key = columns_key(greg.month, greg.day);
    const bool takes_leap_day =
        greg.month == march && greg.day == 1 && !isleap(same_calendar_year(greg.year));
    return {key, takes_leap_day ? columns_key(february, leap_day) : key};
}

// Whether each of the four bytes is an ASCII digit. Below '0' the subtraction,
// above '9' the addition sets the byte's top bit; a borrow or carry runs only out
// of a byte that has already failed.
constexpr bool all_digits(std::uint32_t bytes) {
    constexpr std::uint32_t zeros = 0x30303030u;     // '0' in every byte
    constexpr std::uint32_t past_nine = 0x46464646u; // 0x80 - ('9' + 1)
    constexpr std::uint32_t top_bits = 0x80808080u;
    return ((bytes - zeros) | (bytes + past_nine)) & top_bits ? false : true;
}

constexpr std::size_t needed_for_day_test = month_column + month_width + day_width;

// False only for a line that cannot be an event of the selected day: its kind
// letter is not B or S (a comment, which begins with "*", among them), or its
// month and day columns are four digits that name another day. Reads the line's
// first five bytes: in a line shorter than that the line feed stands among them,
// and it is not a digit.
inline bool may_be_of_the_day(const char* line, const DayKeys& day) {
    if (line[0] != 'B' && line[0] != 'S') {
        return false;
    }
    std::uint32_t columns = 0;
    std::memcpy(&columns, line + month_column, sizeof columns);
    return columns == day.day || columns == day.leap_day || !all_digits(columns);
}

// One piece of a line as a line-by-line read of 1023 characters takes it: the
// first `length` bytes at `piece`, and a line feed after them when `line_feed`.
// The byte after the piece may be overwritten.
__attribute__((noinline)) void read_piece(char* piece, std::size_t length, bool line_feed,
                                          const DayKeys& day) {
    if (length < needed_for_day_test || !may_be_of_the_day(piece, day)) {
        return;
    }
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
    char* text = piece + std::min(content, text_column);
    if (content > weekday_column) {
        piece[weekday_column] = '\0';
    }
    library_entry_add(piece, text, weekday);
}

// A line without its line feed. A carriage return before the line feed is no
// part of it; a line longer than one read keeps its first piece only.
void read_line(char* line, std::size_t length, bool line_feed, const DayKeys& day) {
    if (line_feed && length > 0 && line[length - 1] == '\r') {
        --length;
    }
    if (length + (line_feed ? 1 : 0) > piece_size) {
        read_piece(line, piece_size, false, day);
        return;
    }
    read_piece(line, length, line_feed, day);
}

// Splits the file into lines in large blocks. Memory stays at one block however
// long the file or its lines: of a line that outgrows a piece only the first
// piece is kept, and the rest of it is skipped up to its line feed.
class LineSplitter {
  public:
    explicit LineSplitter(const DayKeys& day) : day_(day) {}

    // Takes the `size` bytes read to space().
    void take(std::size_t size) {
        char* const end = block_ + pending_ + size;
        char* const p = split(block_, block_ + pending_, end);
        pending_ = static_cast<std::size_t>(end - p);
        // More than a piece, its line feed and a carriage return: a long line.
        if (!skipping_ && pending_ > piece_size + 1) {
            read_piece(p, piece_size, false, day_);
            skipping_ = true;
        }
        if (skipping_) {
            pending_ = 0;
        }
        std::memmove(block_, p, pending_);
    }

    // The last line, when the file does not end with a line feed.
    void finish() {
        if (!skipping_ && pending_ > 0) {
            read_line(block_, pending_, false, day_);
        }
    }

    char* space() { return block_ + pending_; }
    std::size_t space_size() const { return block_size - pending_; }

  private:
    // Reads every line that ends in [from, end), the first beginning at `line`;
    // returns where the unfinished line after them begins.
    char* split(char* line, char* from, char* end) {
#if defined(__SSE2__)
        // 64 bytes at a time, a bit for each line feed among them: a line costs a
        // few instructions, not a call. The last loads may pass `end` by up to 63
        // bytes of the block's margin; those bits are masked off.
        for (char* chunk = from; chunk < end; chunk += chunk_size) {
            std::uint64_t mask = line_feed_bits(chunk);
            if (end - chunk < static_cast<std::ptrdiff_t>(chunk_size)) {
                mask &= (std::uint64_t{1} << (end - chunk)) - 1;
            }
            for (; mask != 0; mask &= mask - 1) {
                char* const line_feed = chunk + __builtin_ctzll(mask);
                end_line(line, line_feed);
                line = line_feed + 1;
            }
        }
#else
        (void)from;
        while (char* line_feed = static_cast<char*>(std::memchr(line, '\n', end - line))) {
            end_line(line, line_feed);
            line = line_feed + 1;
        }
#endif
        return line;
    }

#if defined(__SSE2__)
    static constexpr std::size_t chunk_size = 64;

    static std::uint64_t line_feed_bits(const char* chunk) {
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

    void end_line(char* line, char* line_feed) {
        const auto length = static_cast<std::size_t>(line_feed - line);
        if (!skipping_ && may_be_of_the_day(line, day_)) {
            read_line(line, length, true, day_);
        }
        skipping_ = false;
    }

    static constexpr std::size_t block_size = std::size_t{1} << 20;
    // Room past the block for the mark that ends the last line, and for the
    // 64-byte loads of its end.
    static constexpr std::size_t margin = 64;
    static char block_[block_size + margin];
    const DayKeys& day_;
    std::size_t pending_ = 0; // bytes of an unfinished line at the start of the block
    bool skipping_ = false;   // within a line that outgrew its piece
};

char LineSplitter::block_[LineSplitter::block_size + LineSplitter::margin];

} // namespace

int library_entry_add(char* line, char* text, char weekday) {
    const LineKind* line_kind =
        std::find_if(std::begin(line_kinds), std::end(line_kinds), [line](const LineKind& k) {
            return option_on(k.section) && line[0] == k.letter;
        });
    if (line_kind == std::end(line_kinds)) {
        return 0;
    }
    const std::size_t length = std::strlen(line);
    const std::int32_t month = field_value(line, length, month_column, month_width);
    const std::int32_t day = field_value(line, length, day_column, day_width);
    const std::int32_t year = field_value(line, length, year_column, year_width);
    const std::int32_t weekday_number = field_value(&weekday, 1, 0, 1); // [0, 9]
    if (weekday_number != 0 && weekday_number != greg.dow) {
        return 0;
    }
    if (!date_matches(month, day)) {
        return 0;
    }
    if (weekday == continuation_mark) {
        return join_to_last_event(year, line_kind->kind, text);
    }
    return add_new_event(year, line_kind->kind, text);
}

void library_file_read(const char* path) {
    if (mopts.debug) {
        std::printf("debug: searching database `%s`...\n", path);
        std::printf("debug: raw-date(search) %i-%i-%i\n", greg.year, greg.month, greg.day);
    }
    struct stat status {};
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        return;
    }
    // Not blocking, and checked again once open, so that a name that turned into a
    // FIFO or a device after the test above is skipped instead of waited on.
    const int file = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        std::fprintf(stderr, "tevo: unable to open `%s` for reading\n", path);
        return;
    }
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        return;
    }
    remember_text(nullptr, 0, 0);
    const DayKeys day = day_keys();
    LineSplitter lines(day);
    for (;;) {
        const ssize_t got = read(file, lines.space(), lines.space_size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            std::fprintf(stderr, "tevo: unable to read `%s`: %s\n", path, std::strerror(errno));
            break;
        }
        if (got == 0) {
            lines.finish();
            break;
        }
        lines.take(static_cast<std::size_t>(got));
    }
    close(file);
    remember_text(nullptr, 0, 0);
}

void library_file_read_queued() {
    LLSnodeForEach<char*>(ListLibraries, [](const char* name) { library_file_read(name); });
}
