// The calendar lines, one entry each: the letters that switch a line, its labels,
// whether it is one of the lines on at start-up, the name the usage screen gives
// it and the routine that makes its value. The command line, the report (text,
// HTML and JSON), the usage screen and the bits of `opts` take theirs from here;
// a test holds the bash completion and the manual page to it. A new line is one
// entry here.
#pragma once

#include "state/state.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct CalendarLine {
    char first;  // the switch's third character, lower case
    char second; // its fourth, '\0' where the first alone names the line
    const char* label;
    const char* short_label; // the text report's label; null where the label serves
    // On at start-up and switched by "+c" and "-c"; the others are further lines,
    // which their letters and "+call" switch.
    bool on_by_default;
    const char* usage_name; // a further line's name in the usage screen, in ASCII
    // The line's text for the day, none for a day outside the line's range.
    std::optional<std::string> (*value)(const GregDate&);
};

// In the order printed: alphabetical by label, letter case aside, but for JDN,
// printed after Julian.
extern const std::span<const CalendarLine> calendar_lines;

// The letters after "c" that name the line: "gr", "b".
std::string calendar_line_letters(const CalendarLine& line);

// The bit of `opts` of the line at `index` of the table.
inline OptionBit calendar_line_bit(std::size_t index) {
    return static_cast<OptionBit>(first_calendar_bit + index);
}

inline bool calendar_line_on(std::size_t index) {
    return option_on(calendar_line_bit(index));
}

// The bits of the lines on at start-up, and of every line.
std::uint32_t default_calendar_bits();
std::uint32_t every_calendar_bit();

// The bits a switch can set: the library switches' and every line's. Every other
// bit of `opts` stays off.
std::uint32_t switch_bits();
