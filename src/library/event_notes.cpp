/*
 * Builds the short wordings shown beside an event's text: a note in parentheses and a day label of
 * fixed width. event_notes gets its number from event_years, which prefers a count the record
 * carries and otherwise goes through years_on, and has years_note word it. Whether years are noted
 * at all hangs on mopts.ages, read in event_notes.
 */
#include "library/event_notes.h"

#include "dates/cal.h"
#include "dates/scaldate.h"
#include "state/state.h"

namespace {

constexpr std::size_t abbreviation_length = 3;

const char* ordinal_suffix(std::int32_t n) {
    constexpr std::int32_t teens_start = 11, teens_end = 13;
    const std::int32_t last_two = n % 100; // [0, 99]
    if (last_two >= teens_start && last_two <= teens_end) {
        return "th";
    }
    // Indexed by the last digit: 21 gives "st", while 111 has left above as "th". A negative n
    // would index before the table.
    static const char* const suffixes[] = {"th", "st", "nd", "rd"};
    const std::int32_t last = n % 10; // [0, 9]
    return last < 4 ? suffixes[last] : "th";
}

} // namespace

std::int32_t years_on(std::int32_t event_year, std::int32_t day_year) {
    if (event_year == 0 || event_year > day_year) {
        return -1;
    }
    // Across the start of the era one year is not there to count.
    const std::int32_t no_year_zero = event_year < 0 && day_year > 0 ? 1 : 0;
    // From -44 to 2025: 2025 + 44 - 1 = 2068.
    return day_year - event_year - no_year_zero;
}

std::int32_t event_years(const EventRecord& record, const EventDay& day) {
    return record.own_years != years_by_year ? record.own_years : years_on(record.year, day.year);
}

std::string years_note(std::int32_t kind, std::int32_t years) {
    const std::string count = std::to_string(years);
    switch (kind) {
    case event_birthday:
        return count + ordinal_suffix(years) + " birthday";
    case event_anniversary:
        return count + ordinal_suffix(years) + " anniversary";
    default:
        return count + (years == 1 ? " year" : " years");
    }
}

std::string event_notes(const EventRecord& record, const EventDay& day, const std::string& when) {
    std::string notes;
    if (record.leap_day_moved) {
        notes = std::to_string(leap_day) + " " + gregorian_months[february - 1];
    }
    // With ages off, -1 stands in for the count, so the one test below drops that case, an event
    // without a year, one still to come and one of this very year (0).
    const std::int32_t years = mopts.ages ? event_years(record, day) : -1;
    if (years >= 1) {
        notes += (notes.empty() ? "" : ", ") + years_note(record.kind, years);
    }
    if (!when.empty()) {
        notes += (notes.empty() ? "" : ", ") + when;
    }
    return notes.empty() ? notes : " (" + notes + ")";
}

std::string days_from_now(std::int32_t days) {
    return days == 1 ? "tomorrow" : "in " + std::to_string(days) + " days";
}

std::string day_label(const EventDay& day) {
    // Put together by hand rather than formatted: it stands before every event
    // of a report of several days.
    std::string label(static_cast<std::size_t>(day_label_width), ' ');
    // Only the names and digits are overwritten; the blanks left between them are the separators,
    // the last column included.
    label.replace(0, abbreviation_length, gregorian_days[day.dow], abbreviation_length);
    label.replace(abbreviation_length + 1, abbreviation_length, gregorian_months[day.month - 1],
                  abbreviation_length);
    // Columns 8 and 9. Day 5 leaves the tens column blank, so the width stays the same.
    constexpr std::size_t tens = 2 * abbreviation_length + 2, units = tens + 1;
    if (day.day >= 10) {
        label[tens] = static_cast<char>('0' + day.day / 10);
    }
    label[units] = static_cast<char>('0' + day.day % 10);
    return label;
}
