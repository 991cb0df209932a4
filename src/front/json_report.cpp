#include "front/json_report.h"

#include "front/report.h"
#include "front/shown_events.h"
#include "library/event_notes.h"
#include "library/library.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/report_days.h"
#include "library/utf8.h"
#include "state/state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Code points below this are escaped: the C0 controls, and the C1 controls from
// U+0080 on, with DEL between them.
constexpr std::uint32_t last_control = 0x9F;
constexpr std::uint32_t first_printable = 0x20, del = 0x7F;

struct ShortEscape {
    char character;
    const char* escape;
};

constexpr ShortEscape short_escapes[] = {
    {'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\f', "\\f"},
    {'\n', "\\n"}, {'\r', "\\r"},  {'\t', "\\t"},
};

void append_escaped(std::string& out, unsigned code_point) {
    for (const ShortEscape& e : short_escapes) {
        if (static_cast<unsigned char>(e.character) == code_point) {
            out += e.escape;
            return;
        }
    }
    char escape[sizeof "\\u0000"];
    std::snprintf(escape, sizeof escape, "\\u%04x", code_point);
    out += escape;
}

std::string number_or_null(bool known, std::int32_t number) {
    return known ? std::to_string(number) : "null";
}

// Each entry is made whole before it is printed, so that one for which memory
// ran out is left out of the list, counted with the losses, and the document
// stays well-formed.
void print_calendars() {
    std::fputs(",\n \"calendars\": [", stdout);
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
        note_loss(Loss::entry);
    }
    std::fputs("]", stdout);
}

std::string event_entry(const EventRecord& record, const EventDay& day) {
    std::string entry = "{\"date\": \"" + iso_date(day.year, day.month, day.day) +
                        "\", \"kind\": \"" + event_kind_name(record.kind) +
                        "\", \"year\": " + number_or_null(record.year != 0, record.year) +
                        ", \"text\": " + json_string(record.text);
    if (record.leap_day_moved) {
        // The day the library file gives, as ISO 8601 writes a month and day.
        entry += ", \"dated\": \"--02-29\"";
    }
    if (mopts.ages) {
        const std::int32_t years = years_on(record.year, day.year);
        entry += ", \"age\": " + number_or_null(years >= 0, years);
    }
    return entry + "}";
}

// The events in the text report's order: the birthdays, then the anniversaries.
void print_events(const ReportDays& days) {
    std::fputs(",\n \"events\": [", stdout);
    const char* separator = "\n  ";
    for_each_shown_event(days, [&separator](const EventRecord& record, const EventDay& day) {
        try {
            const std::string entry = event_entry(record, day);
            std::printf("%s%s", separator, entry.c_str());
            separator = ",\n  ";
        } catch (const std::bad_alloc&) {
            note_loss(Loss::entry);
        }
    });
    std::fputs("]", stdout);
}

} // namespace

std::string json_string(const char* text) {
    std::string out = "\"";
    for_each_utf8_character(
        text, [&out](std::uint32_t code, const char* bytes, std::size_t length) {
            if (code < first_printable || code == del || (code > del && code <= last_control) ||
                code == '"' || code == '\\') {
                append_escaped(out, code);
            } else {
                out.append(bytes, length);
            }
        });
    return out + "\"";
}

std::string iso_date(std::int32_t year, std::int32_t month, std::int32_t day) {
    constexpr std::int32_t widest_plain_year = 9999;
    // 1 BC is the astronomical year 0.
    const std::int64_t astronomical = year < 0 ? std::int64_t{year} + 1 : year;
    char text[32];
    std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d",
                  astronomical < 0                   ? "-"
                  : astronomical > widest_plain_year ? "+"
                                                     : "",
                  static_cast<long long>(std::llabs(astronomical)), month, day);
    return text;
}

void json_report(const ReportDays& days) {
    std::printf("{\"date\": \"%s\"", iso_date(greg.year, greg.month, greg.day).c_str());
    print_calendars();
    print_events(days);
    std::fputs("}\n", stdout);
    report_losses();
}
