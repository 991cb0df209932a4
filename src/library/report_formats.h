// The formats of the report, each written by its writer (library/event_writer.h).
#pragma once

#include "library/event_writer.h"
#include "library/library.h"
#include "library/report_days.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

enum class ReportFormat {
    text, // the plain-text report (library/text_writer.h)
    html, // the report on the web page (library/html_writer.h)
    json, // the events of the JSON report (library/json_writer.h)
    ics,  // the iCalendar feed (library/ics_writer.h)
};

// Calls `write(writer, context)` with a writer of `format` made with
// `settings`. Allocates nothing of its own.
using WriterUse = void (*)(EventWriter& writer, void* context);
void with_report_writer(ReportFormat format, const WriterSettings& settings, WriterUse write,
                        void* context);
// The same for a callable `write(writer)`.
template <class Write>
void with_report_writer(ReportFormat format, const WriterSettings& settings, Write& write) {
    with_report_writer(
        format, settings,
        [](EventWriter& writer, void* context) { (*static_cast<Write*>(context))(writer); },
        &write);
}

// Writes the sections of `kinds[0, count)` in `format`, as write_report
// (library/event_writer.h) does. The page marks the user's own events when
// those sections hold both theirs and the almanac's.
void library_write_report(const ReportDays& days, const std::int32_t* kinds, std::size_t count,
                          ReportFormat format,
                          const ReportSharing& sharing = default_report_sharing);
