/*
 * Writes one named JSON list: begin_report opens it, write adds an object for each event and
 * end_report closes it. The separator kept between calls puts commas between entries only, and a
 * report without entries gives an empty list.
 */
#include "library/json_writer.h"

#include "library/json_text.h"
#include "library/losses.h"

#include <new>
#include <string>

namespace {

std::string number_or_null(bool known, std::int32_t number) {
    return known ? std::to_string(number) : "null";
}

// Needs view.day to be set, which write checks first. Optional members are left out when they do
// not apply, while an unknown year or age is null.
std::string entry(const EventView& view, const ReportSection& section) {
    const EventDay& day = *view.day;
    std::string entry = "{\"date\": \"" + iso_date(day.year, day.month, day.day) +
                        "\", \"kind\": \"" + section.kind_name +
                        "\", \"year\": " + number_or_null(view.year != 0, view.year) +
                        ", \"text\": " + json_string(view.text);
    if (view.leap_day_moved) {
        // The day the library file gives, as ISO 8601 writes a month and day.
        entry += ", \"dated\": \"--02-29\"";
    }
    if (view.ages) {
        entry += ", \"age\": " + number_or_null(view.years >= 0, view.years);
    }
    entry += view.own ? ", \"own\": true" : ", \"own\": false";
    if (view.in_days > 0) {
        entry += ", \"in_days\": " + std::to_string(view.in_days);
    }
    return entry + "}";
}

} // namespace

void JsonWriter::begin_report(ReportOutput& out) {
    // The leading comma requires another member to stand before this list in the enclosing object.
    out.add_text(",\n \"");
    out.add_text(list_);
    out.add_text("\": [");
}

void JsonWriter::end_report(ReportOutput& out) {
    out.add_text("]");
}

void JsonWriter::write(const EventView& view, const ReportSection& section, ReportOutput& out) {
    if (view.day == nullptr) {
        note_loss(Loss::entry);
        return;
    }
    try {
        const std::string text = entry(view, section);
        out.add_text(separator_);
        out.add(text.data(), text.size());
        // Changed only after an entry is written, so a first event that is dropped leaves no stray
        // comma.
        separator_ = ",\n  ";
    } catch (const std::bad_alloc&) {
        note_loss(Loss::entry);
    }
}
