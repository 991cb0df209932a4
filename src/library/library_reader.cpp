#include "dates/scaldate.h"
#include "library/library.h"
#include "library/lls.h"
#include "library/text.h"
#include "state/state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sys/stat.h>

namespace {

// One read takes at most 1023 characters; a longer line comes in pieces.
constexpr int line_buffer_size = 1024;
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

int join_to_last_event(std::int32_t year, std::int32_t kind, const char* text) {
    if (!LLSnodePtr2Last(ListEvents)) {
        return 0;
    }
    EventRecord last{};
    LLSnodeDataTo(ListEvents, &last);
    const std::size_t old_length = std::strlen(last.text);
    const std::size_t added_length = std::strlen(text);
    const std::size_t bytes = old_length + added_length + 2;
    // Growing the old text in place keeps a long run of continuation lines from
    // copying the whole text once per line; when it fails the old text stays.
    char* joined = static_cast<char*>(std::realloc(last.text, bytes));
    if (joined == nullptr) {
        std::fprintf(stderr, "error: memory full; unable to allocate %i bytes\n",
                     static_cast<int>(bytes));
        return 0;
    }
    joined[old_length] = ' ';
    std::memcpy(joined + old_length + 1, text, added_length + 1);
    LLSnodeDelete(ListEvents);
    const EventRecord extended{year, kind, joined};
    LLSnodeAppendFrom(ListEvents, &extended);
    return 1;
}

int add_new_event(std::int32_t year, std::int32_t kind, const char* text) {
    const std::size_t bytes = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(bytes));
    if (copy == nullptr) {
        std::fprintf(stderr, "error: unable to allocate %i bytes memory\n",
                     static_cast<int>(bytes));
        return 0;
    }
    std::memcpy(copy, text, bytes);
    const EventRecord record{year, kind, copy};
    LLSnodeAppendFrom(ListEvents, &record);
    ++events;
    return 1;
}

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
    // Text mode; the content of a line ends at its first carriage return or line feed.
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "tevo: unable to open `%s` for reading\n", path);
        return;
    }
    char line[line_buffer_size];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strlen(line) <= shortest_line || line[0] == comment_mark) {
            continue;
        }
        line[std::strcspn(line, "\r")] = '\0';
        line[std::strcspn(line, "\n")] = '\0';
        // Content that ends inside the fixed columns leaves the missing fields
        // blank and the text empty.
        const std::size_t length = std::strlen(line);
        const char weekday = length > weekday_column ? line[weekday_column] : ' ';
        char* text = line + std::min(length, text_column);
        if (length > weekday_column) {
            line[weekday_column] = '\0';
        }
        if (line[0] == 'B' || line[0] == 'S') {
            library_entry_add(line, text, weekday);
        }
    }
    std::fclose(file);
}

void library_file_read_queued() {
    LLSnodeForEach<char*>(ListLibraries, [](const char* name) { library_file_read(name); });
}
