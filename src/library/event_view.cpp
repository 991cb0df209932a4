#include "library/event_view.h"

#include "library/event_notes.h"
#include "state/state.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Writes "In %4i " into `field`: for the years a record of the reader holds,
// [-999, 9999], without the cost of a formatted print; formatted for any other.
// Its length.
std::size_t put_year_prefix(std::int32_t year, char (&field)[sizeof "In -2147483648 "]) {
    constexpr std::int32_t lowest = -999, highest = 9999;
    if (year < lowest || year > highest) {
        return static_cast<std::size_t>(std::snprintf(field, sizeof field, "In %4i ", year));
    }
    constexpr char blank_field[] = "In      "; // the digits end before its last blank
    constexpr std::size_t field_length = sizeof blank_field - 1;
    std::memcpy(field, blank_field, sizeof blank_field);
    if (year >= 0) {
        // The four digits at once, none waiting for the division of another;
        // the zeros before the first of them are blanks.
        const auto magnitude = static_cast<std::uint32_t>(year); // [0, 9999]
        auto digit = [magnitude](std::uint32_t place) {
            return static_cast<char>('0' + magnitude / place % 10);
        };
        auto leading = [magnitude, &digit](std::uint32_t place) {
            return magnitude >= place ? digit(place) : ' ';
        };
        char* const digits = field + sizeof "In " - 1;
        digits[0] = leading(1000);
        digits[1] = leading(100);
        digits[2] = leading(10);
        digits[3] = digit(1);
        return field_length;
    }
    char* digit = field + field_length - 1;
    auto magnitude = static_cast<std::uint32_t>(-year); // [1, 999]
    do {
        *--digit = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    *--digit = '-';
    return field_length;
}

} // namespace

bool event_view(const EventRecord& record, const ReportDays& days, bool with_text,
                EventView& view) {
    view.day = nullptr;
    view.day_column = days.several();
    view.day_label = nullptr;
    view.notes.clear();
    view.years = -1;
    view.year = record.year;
    view.year_prefix_length = record.year != 0 ? put_year_prefix(record.year, view.year_prefix) : 0;
    view.text = record.text;
    view.kind = static_cast<EventKind>(record.kind);
    view.leap_day_moved = record.leap_day_moved;
    view.own = !record.shipped;
    view.in_days = 0;
    view.ages = mopts.ages != 0;
    const auto offset = static_cast<std::size_t>(record.day_offset);
    if (offset >= days.size()) {
        return true;
    }
    view.day = &days[offset];
    if (view.ages) {
        view.years = event_years(record, *view.day);
    }
    if (!with_text) {
        return true;
    }
    if (days.labels_lost()) {
        return false;
    }
    view.day_label = days.label(offset);
    // Only a moved leap day and the ages make notes.
    if (record.leap_day_moved || view.ages) {
        try {
            view.notes = event_notes(record, *view.day);
        } catch (const std::bad_alloc&) {
            view.day_label = nullptr;
            return false;
        }
    }
    return true;
}
