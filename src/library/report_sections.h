// The report's sections, in the order they are printed: each shows the events
// of one kind under its title, when its switch is on. A new section is a row of
// the table (and, for a new kind of event, the line rules that make it).
#pragma once

#include "library/library.h"
#include "state/state.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

struct ReportSection {
    EventKind kind;        // the events it shows
    OptionBit switch_bit;  // the switch that shows it
    const char* title;     // "Happy Birthday to...", as the text and the page print it; or null
    const char* kind_name; // the name of its events' kind in the JSON report
};

inline constexpr ReportSection report_sections[] = {
    {event_reminder, lib_r, "Don't forget...", "reminder"},
    {event_birthday, lib_birthdays, "Happy Birthday to...", "birthday"},
    {event_anniversary, lib_events, "On this day...", "anniversary"},
};
static_assert(std::size(report_sections) <= most_report_sections,
              "a report shows at most most_report_sections sections");

// The section of the events of `kind`: its row, or for a kind no row shows, a
// section without a title (null) whose events are named by the kind's number.
ReportSection report_section(std::int32_t kind);

// Fills `kinds` with the kinds of the sections whose switch is on, in the order
// they are printed: how many.
std::size_t shown_kinds(std::int32_t (&kinds)[most_report_sections]);
