// The formats of the report, each written by its writer (library/event_writer.h).
#pragma once

#include "library/library.h"
#include "library/report_days.h"

#include <cstddef>
#include <cstdint>

enum class ReportFormat {
    text, // the plain-text report (library/text_writer.h)
    html, // the report on the web page (library/html_writer.h)
    json, // the events of the JSON report (library/json_writer.h)
};

// Writes the sections of `kinds[0, count)` in `format`, as write_report
// (library/event_writer.h) does.
void library_write_report(const ReportDays& days, const std::int32_t* kinds, std::size_t count,
                          ReportFormat format,
                          const ReportSharing& sharing = default_report_sharing);
