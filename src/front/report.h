// The calendar report: one line for each calendar switched on in `opts`, in a
// fixed order, each showing the day of `greg`; in HTML mode the rows of a table.
#pragma once

#include <functional>
#include <string>

// Prints one line: the short label (the label when null) in a column of 15, then
// the value; in HTML mode a table row of the label and the value.
void show_calendar(const char* label, const char* short_label, const char* value);

void show_calendars();

// Hands each line switched on, in the report's order, to `take`: its label, its
// short label (null where the label serves both forms) and its value.
void for_each_calendar_line(const std::function<void(const char* label, const char* short_label,
                                                     const std::string& value)>& take);
