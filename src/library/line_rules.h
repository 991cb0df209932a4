// The rules of a library line: which lines count on which wanted days, and the
// event and days a line that counts hands to the sink. The line format is that
// of library_file_read (library/library.h).
#pragma once

#include "library/counted_line.h"
#include "library/event_sink.h"
#include "library/line_pass.h"
#include "library/wanted_days.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A line as read (line feed included) needs more than this: ten fixed columns
// and at least two characters of text.
constexpr std::size_t shortest_line = 12;
// The zero-based positions of the fixed columns, and the widths of the date's.
constexpr std::size_t month_column = 1;
constexpr std::size_t day_column = 3;
constexpr std::size_t year_column = 5;
constexpr std::size_t weekday_column = 9;
constexpr std::size_t text_column = 10;
constexpr std::size_t month_width = 2;
constexpr std::size_t day_width = 2;
constexpr std::size_t year_width = 4;

// The kinds of line the switches keep.
KindsKept kinds_kept();

// Whether the line counts on a wanted day, filling `counted` when it does.
// `line` is its content cut after column 9, or shorter; `text` the content from
// column 11. It reads nothing but its arguments.
bool count_line(const WantedDays& days, KindsKept kinds, const char* line, const char* text,
                std::size_t text_length, char weekday, CountedLine& counted);

// count_line for a line that passed may_take, as a line-by-line read of 1023
// characters takes it: `length` bytes at `line`, a line feed after them when
// `line_feed`. The byte after the line may be overwritten.
bool count_found_line(const WantedDays& days, KindsKept kinds, char* line, std::size_t length,
                      bool line_feed, CountedLine& counted);

// The test of the day, once for each line, before anything else is done with
// it: a fixed-column line that can count must be long enough, begin with "B" or
// "S", and
// have month and day columns that may name a wanted day. The four columns are
// read whatever the line's length: the block's margin holds zeros past its end.
// One branch for the three tests, taken by the lines of the day alone.
// A rule line, begun by '=', is always taken: only its reading tells its days.
inline bool may_take(const WantedDays& days, const char* line, std::size_t length) {
    std::uint32_t columns = 0;
    std::memcpy(&columns, line + month_column, sizeof columns);
    const char kind = line[0];
    return ((length >= shortest_line) & ((kind == 'B') | (kind == 'S')) & days.may_count(columns)) |
           (kind == '=');
}
