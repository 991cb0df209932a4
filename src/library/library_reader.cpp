#include "dates/scaldate.h"
#include "library/library.h"
#include "library/lls.h"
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

namespace {

// A line-by-line read takes at most 1023 characters; of a longer line only the
// first 1023 count.
constexpr std::size_t piece_size = 1023;
// A line as read (line feed included) needs more than this: ten fixed columns
// and at least two characters of text.
constexpr std::size_t shortest_line = 12;
constexpr char comment_mark = '*';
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
// allocated for it, which grow by doubling.
struct LastText {
    const char* text = nullptr;
    std::size_t length = 0;
    std::size_t capacity = 0;
};
LastText last_text;

void remember_text(const char* text, std::size_t length, std::size_t capacity) {
    last_text = LastText{text, length, capacity};
}

// Records that memory ran out: the report is incomplete.
void report_loss(const char* what, std::size_t bytes) {
    std::fprintf(stderr, "error: memory full; %s (%zu bytes)\n", what, bytes);
    memory_exhausted = true;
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
            std::fprintf(stderr, "error: memory full; unable to allocate %i bytes\n",
                         static_cast<int>(bytes));
            memory_exhausted = true;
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
        std::fprintf(stderr, "error: unable to allocate %i bytes memory\n",
                     static_cast<int>(bytes));
        memory_exhausted = true;
        return 0;
    }
    std::memcpy(copy, text, bytes);
    const EventRecord record{year, kind, copy};
    if (LLSnodeAppendFrom(ListEvents, &record) != 0) {
        std::free(copy);
        report_loss("unable to store an event", sizeof record);
        return 0;
    }
    remember_text(copy, bytes - 1, bytes);
    ++events;
    return 1;
}

// The selected day as the month and day columns write it with two digits each, and
// 29 February as well when the selected day is 1 March of a year without it. A line
// whose four columns are digits matches only one of these; any other line is
// parsed in full.
struct DayKeys {
    char keys[2][4];
    int count;
};

DayKeys day_keys() {
    DayKeys result{};
    const auto add = [&result](std::int32_t month, std::int32_t day) {
        char* key = result.keys[result.count++];
        key[0] = static_cast<char>('0' + month / 10);
        key[1] = static_cast<char>('0' + month % 10);
        key[2] = static_cast<char>('0' + day / 10);
        key[3] = static_cast<char>('0' + day % 10);
    };
    add(greg.month, greg.day);
    if (greg.month == march && greg.day == 1 && !isleap(same_calendar_year(greg.year))) {
        add(february, leap_day);
    }
    return result;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// False only for a line that cannot be an event of the selected day: its kind
// letter is not B or S, or its month and day columns are four digits that name
// another day. Needs the line's first five bytes.
bool may_be_of_the_day(const char* line, const DayKeys& day) {
    if (line[0] != 'B' && line[0] != 'S') {
        return false;
    }
    if (!(is_digit(line[1]) && is_digit(line[2]) && is_digit(line[3]) && is_digit(line[4]))) {
        return true;
    }
    for (int i = 0; i < day.count; ++i) {
        if (std::memcmp(line + month_column, day.keys[i], sizeof day.keys[i]) == 0) {
            return true;
        }
    }
    return false;
}

// One piece of a line as a line-by-line read of 1023 characters takes it: the
// first `length` bytes at `piece`, and a line feed after them when `line_feed`.
// The byte after the piece may be overwritten.
void read_piece(char* piece, std::size_t length, bool line_feed, const DayKeys& day) {
    constexpr std::size_t needed_for_test = month_column + month_width + day_width;
    if (length < needed_for_test || !may_be_of_the_day(piece, day)) {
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

    // Takes the next `size` bytes, which follow what is at block() + pending().
    void take(std::size_t size) {
        char* p = block_;
        char* const end = block_ + pending_ + size;
        while (char* line_feed = static_cast<char*>(std::memchr(p, '\n', end - p))) {
            if (!skipping_) {
                read_line(p, static_cast<std::size_t>(line_feed - p), true, day_);
            }
            skipping_ = false;
            p = line_feed + 1;
        }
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
    std::size_t space_size() const { return sizeof block_ - 1 - pending_; }

  private:
    static constexpr std::size_t block_size = std::size_t{1} << 20;
    // The block and one byte more, where the end of the last line is marked.
    static char block_[block_size + 1];
    const DayKeys& day_;
    std::size_t pending_ = 0; // bytes of an unfinished line at the start of the block
    bool skipping_ = false;   // within a line that outgrew its piece
};

char LineSplitter::block_[LineSplitter::block_size + 1];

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
}

void library_file_read_queued() {
    LLSnodeForEach<char*>(ListLibraries, [](const char* name) { library_file_read(name); });
}
