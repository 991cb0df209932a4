#include "front/json_report.h"

#include "front/report.h"
#include "library/event_notes.h"
#include "library/library.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/text.h"
#include "state/state.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// The byte ranges of a well-formed UTF-8 sequence by its lead byte: the range of
// its second byte (narrower than 0x80 to 0xBF where that excludes overlong
// forms, surrogates and code points past U+10FFFF) and its length.
struct Utf8Lead {
    unsigned char first, last;
    unsigned char second_first, second_last;
    int length;
};

constexpr unsigned char continuation_first = 0x80, continuation_last = 0xBF;

constexpr Utf8Lead utf8_leads[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
    {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
    {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

constexpr char replacement_character[] = "\xEF\xBF\xBD"; // U+FFFD

// The length of the well-formed sequence at `p`, a lead byte of 0x80 or more; 0
// when it is none.
int sequence_length(const unsigned char* p) {
    for (const Utf8Lead& lead : utf8_leads) {
        if (p[0] < lead.first || p[0] > lead.last) {
            continue;
        }
        if (p[1] < lead.second_first || p[1] > lead.second_last) {
            return 0;
        }
        for (int i = 2; i < lead.length; ++i) {
            if (p[i] < continuation_first || p[i] > continuation_last) {
                return 0;
            }
        }
        return lead.length;
    }
    return 0;
}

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

const char* kind_name(std::int32_t kind) {
    switch (kind) {
    case event_birthday:
        return "birthday";
    case event_anniversary:
        return "anniversary";
    default:
        return "reminder";
    }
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
                        "\", \"kind\": \"" + kind_name(record.kind) +
                        "\", \"year\": " + number_or_null(record.year != 0, record.year) +
                        ", \"text\": " + json_string(record.text);
    if (mopts.ages) {
        const std::int32_t years = years_on(record.year, day.year);
        entry += ", \"age\": " + number_or_null(years >= 0, years);
    }
    return entry + "}";
}

// The days the report covers; none when memory ran out listing them, and then
// no event can be dated: each is left out, and counted.
std::vector<EventDay> days_or_none() {
    try {
        return shown_days();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// The events in the text report's order: the birthdays, then the anniversaries.
void print_events() {
    std::fputs(",\n \"events\": [", stdout);
    const std::vector<EventDay> days = days_or_none();
    const char* separator = "\n  ";
    for (const auto& [section, kind] :
         {std::pair{lib_birthdays, event_birthday}, std::pair{lib_events, event_anniversary}}) {
        if (events == 0 || !option_on(section)) {
            continue;
        }
        LLSnodeForEach<EventRecord>(ListEvents, [&, kind = kind](const EventRecord& record) {
            if (record.kind != kind) {
                return;
            }
            const auto offset = static_cast<std::size_t>(record.day_offset);
            if (offset >= days.size()) {
                note_loss(Loss::entry);
                return;
            }
            try {
                const std::string entry = event_entry(record, days[offset]);
                std::printf("%s%s", separator, entry.c_str());
                separator = ",\n  ";
            } catch (const std::bad_alloc&) {
                note_loss(Loss::entry);
            }
        });
    }
    std::fputs("]", stdout);
}

} // namespace

std::string json_string(const char* text) {
    std::string out = "\"";
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != '\0') {
        if (*p < continuation_first) {
            if (is_control(static_cast<char>(*p)) || *p == '"' || *p == '\\') {
                append_escaped(out, *p);
            } else {
                out += static_cast<char>(*p);
            }
            ++p;
            continue;
        }
        const int length = sequence_length(p);
        if (length == 0) {
            out += replacement_character;
            ++p;
        } else if (p[0] == c1_lead && p[1] <= c1_last) {
            append_escaped(out, p[1]);
            p += length;
        } else {
            out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
            p += length;
        }
    }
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

void json_report() {
    std::printf("{\"date\": \"%s\"", iso_date(greg.year, greg.month, greg.day).c_str());
    print_calendars();
    print_events();
    std::fputs("}\n", stdout);
    report_losses();
}
