#include "front/json_report.h"

#include "front/report.h"
#include "library/coming_up.h"
#include "library/library.h"
#include "library/losses.h"
#include "library/report_days.h"
#include "library/report_formats.h"
#include "library/report_sections.h"
#include "state/state.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

// Each entry is made whole before it is printed, so that one for which memory
// ran out is left out of the list, counted with the losses, and the document
// stays well-formed.
void print_calendars() {
    std::fputs(",\n \"calendars\": [", stdout);
    // Changes to a comma only after an entry has been printed, so a dropped entry leaves neither a
    // leading nor a doubled comma.
    const char* separator = "\n  ";
    try {
        for_each_calendar_line(
            [&separator](const char* label, const char*, const std::string& value) {
                try {
                    const std::string entry = "{\"calendar\": " + json_string(label) +
                                              ", \"text\": " + json_string(value.c_str()) + "}";
                    std::printf("%s%s", separator, entry.c_str());
                    separator = ",\n  ";
                } catch (const std::bad_alloc&) {
                    note_loss(Loss::entry);
                }
            });
    } catch (const std::bad_alloc&) {
        // When the exception leaves the walk itself rather than the callback, the lines after it
        // are not printed; one loss is noted and the bracket below still closes the list.
        note_loss(Loss::entry);
    }
    std::fputs("]", stdout);
}

} // namespace

void json_report(const ReportDays& days, const ComingUp* coming) {
    std::printf("{\"date\": \"%s\"", iso_date(greg.year, greg.month, greg.day).c_str());
    print_calendars();
    // The events of the sections switched on, when the library was read.
    std::int32_t kinds[most_report_sections];
    const std::size_t sections = events != 0 ? shown_kinds(kinds) : 0;
    library_write_report(days, kinds, sections, ReportFormat::json);
    if (coming != nullptr) {
        coming->write(ReportFormat::json);
    }
    std::fputs("}\n", stdout);
    report_losses();
}
