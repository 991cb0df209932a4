// The plain-text and HTML lines of an event: its day, its year, its text and
// its notes, written to a report's output (library/report_output.h).
#pragma once

#include "library/event_notes.h"
#include "library/library.h"

#include <cstdint>
#include <string>
#include <vector>

// "In %4i " is eight columns for every year a year field can hold; the text of
// an event without a year starts in the first column.
constexpr std::int32_t indent_with_year = 8;
constexpr std::int32_t indent_without_year = 2;

// The days of a report and the label in front of each day's events, made once
// for a section (empty for a single day): every event of a day shares it.
struct ShownDays {
    std::vector<EventDay> days;
    std::vector<std::string> labels;
};

// The days of a report and their labels; without memory for them, none, and
// the events are shown without their days and notes (counted as a loss).
ShownDays shown_days_and_labels();

// Prints one event: its day (when several are shown), "In %4i " for its year,
// its text and notes, wrapped to `width` columns. `Out` is ReportOutput or
// RangeBytes (library/report_output.h).
template <class Out>
void show_event(const EventRecord& record, const ShownDays& shown, std::int32_t width, Out& out);

// Prints one event text, wrapped to `width` columns less `indent`. A plain-text
// report writes no control character of the text: it could drive the terminal.
// An HTML page leaves the wrapping to the browser and writes the text escaped.
template <class Out>
void show_event_text(char* text, std::int32_t width, std::int32_t indent, Out& out);
