#include "library/line_rules.h"

#include "dates/scaldate.h"
#include "library/rule_lines.h"
#include "library/text.h"
#include "state/state.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr char continuation_mark = 'C';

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
    for (; i < end && is_digit(line[i]); ++i) {
        value = value * 10 + (line[i] - '0');
    }
    return negative ? -value : value;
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
        return {digits_value({line + month_column, month_width}),
                digits_value({line + day_column, day_width}),
                digits_value({line + year_column, year_width})};
    }
    return {field_value(line, length, month_column, month_width),
            field_value(line, length, day_column, day_width),
            field_value(line, length, year_column, year_width)};
}

} // namespace

// Which kinds of line the switches keep: a bit for each of line_kinds, in its
// order. Read from the switches once a file, on the reader's own thread, so that
// the threads that scan never read them.
KindsKept kinds_kept() {
    KindsKept kept = rule_kinds_kept();
    for (std::size_t i = 0; i < std::size(line_kinds); ++i) {
        kept |= (option_on(line_kinds[i].section) ? 1u : 0u) << i;
    }
    return kept;
}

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
            counted.matches[count++] = {index, moved, years_by_year};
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

namespace {

// count_line for one piece of a line as a line-by-line read of 1023 characters
// takes it: the first `length` bytes at `piece`, and a line feed after them when
// `line_feed`. The byte after the piece may be overwritten.
bool count_piece(const WantedDays& days, KindsKept kinds, char* piece, std::size_t length,
                 bool line_feed, CountedLine& counted) {
    // A NUL byte ends the piece as a string: its length and content end there.
    const char* nul = static_cast<const char*>(std::memchr(piece, '\0', length));
    const std::size_t measured =
        nul != nullptr ? static_cast<std::size_t>(nul - piece) : length + (line_feed ? 1 : 0);
    const char* carriage_return = static_cast<const char*>(std::memchr(piece, '\r', length));
    std::size_t content = nul != nullptr ? static_cast<std::size_t>(nul - piece) : length;
    if (carriage_return != nullptr) {
        content = std::min(content, static_cast<std::size_t>(carriage_return - piece));
    }
    if (piece[0] == '=') {
        return count_rule_line(days, kinds, piece, content, counted);
    }
    if (measured <= shortest_line) {
        return false;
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

} // namespace

// count_piece for a line that passed may_take: `length` bytes at `line`, a line
// feed after them when `line_feed`. The byte after the line may be overwritten.
bool count_found_line(const WantedDays& days, KindsKept kinds, char* line, std::size_t length,
                      bool line_feed, CountedLine& counted) {
    // A carriage return before the line feed does not belong to the line.
    if (line_feed && line[length - 1] == '\r') {
        --length;
    }
    if (length + (line_feed ? 1 : 0) > piece_size) {
        return count_piece(days, kinds, line, piece_size, false, counted);
    }
    return count_piece(days, kinds, line, length, line_feed, counted);
}
