// The trace lines of the debug switch: on standard output, or on standard error
// when the report is a JSON document or an iCalendar feed (`mopts.json`,
// `mopts.ics`).
#pragma once

// Writes one trace line formatted as by printf. As plain text it is written as
// formatted; in an HTML page (`mopts.html`) as a paragraph of class "debug" with
// the text escaped (library/html.h) and the line feeds at its two ends left out.
void debug_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
