// The program's state: the switch set, the mode flags, the selected day and the
// event library's lists and counters. The driver owns and fills these; the other
// modules read them (and the event library keeps its two counters).
#pragma once

#include <cstdint>

// Bits of `opts`. A switch assigns its bit the value of its sign.
enum OptionBit : unsigned {
    opt_s = 0,         // accepted, read by nothing
    lib_events = 1,    // anniversaries, event kind 1
    lib_birthdays = 2, // birthdays, event kind 3
    lib_r = 3,         // reminders, event kind 2 (rule lines of kind R)
    // The calendar lines' bits, one a line from here on, in the order of their
    // table (front/calendar_lines.h).
    first_calendar_bit = 4,
};

// The bits of the library switches.
inline constexpr std::uint32_t library_switch_bits = (1u << first_calendar_bit) - 1;
// At start-up every library switch is on but opt_s; the calendar lines add theirs.
inline constexpr std::uint32_t default_library_options = library_switch_bits & ~(1u << opt_s);

struct ModeOptions {
    std::int32_t debug; // trace lines on standard output
    std::int32_t cgi;   // under a web server's gateway interface
    std::int32_t html;  // the output is an HTML page
    std::int32_t json;  // the report is one JSON document instead of text or HTML
    std::int32_t ics;   // the report is an iCalendar feed instead of text or HTML
    std::int32_t ages;  // each event with a year shows how many years it is on its day
    // The events of this many days after the selected one show too: [0, 366].
    std::int32_t days_ahead;
    std::int32_t check; // the library files are checked instead of a report
    // "Coming up...": the events of the user's own libraries on this many days
    // after the selected one, [0, 366].
    std::int32_t coming_days;
    // The plain-text report marks its headings (bold) and the events of the
    // user's own libraries with the terminal's attributes.
    std::int32_t color;
};

// The days ahead that +a without a number asks for, and the most it may ask for.
inline constexpr std::int32_t default_days_ahead = 7;
inline constexpr std::int32_t most_days_ahead = 366;

// The selected day. Years are historical: no year 0, -1 is 1 BC.
struct GregDate {
    std::int32_t day;
    std::int32_t month; // [1, 12] once validated
    std::int32_t year;
    std::int32_t daynum; // [1, 366], 1 for 1 January
    std::int32_t dow;    // [0, 6], 0 for Sunday
    std::int32_t jdn;    // serial day number
};

extern std::uint32_t opts;
extern ModeOptions mopts;
extern GregDate greg;

extern std::int32_t events;    // event records collected for the day
extern std::int32_t libraries; // library file names queued
extern std::int32_t ListEvents;
extern std::int32_t ListLibraries;

// Set when memory ran out and the report lost something to it (an event, a joined
// text, a library file name, the order of the events); the run then ends with
// exit status 1 once it has printed what it has.
extern bool memory_exhausted;
// Set when a library file could not be opened or read to its end (each such file
// is reported): the run ends with exit status 1 once it has printed what it has,
// and, since the file may have held events, the default folders are not searched.
extern bool library_unreadable;

inline bool option_on(OptionBit bit) {
    return (opts >> bit) & 1u;
}

inline void option_set(OptionBit bit, bool on) {
    opts = on ? (opts | (1u << bit)) : (opts & ~(1u << bit));
}

// The terminal's attributes, as ECMA-48 writes them: bold, and all off.
inline constexpr char bold_start[] = "\033[1m";
inline constexpr char attributes_end[] = "\033[0m";
