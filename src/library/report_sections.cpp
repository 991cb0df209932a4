/*
 * Both functions scan the header's table row by row, so a new row needs no change here.
 */
#include "library/report_sections.h"

ReportSection report_section(std::int32_t kind) {
    for (const ReportSection& section : report_sections) {
        if (section.kind == kind) {
            return section;
        }
    }
    return {static_cast<EventKind>(kind), opt_s, nullptr, "event"};
}

std::size_t shown_kinds(std::int32_t (&kinds)[most_report_sections]) {
    std::size_t count = 0;
    for (const ReportSection& section : report_sections) {
        if (option_on(section.switch_bit)) {
            kinds[count++] = section.kind;
        }
    }
    // Slots of `kinds` from `count` on stay unwritten; the table's static_assert keeps `count`
    // within the array.
    return count;
}
