// A rule line of a library file, `=K WHEN: TEXT`, as its grammar (rule_grammar)
// reads it: which section it belongs to, the form of its date and the modifiers
// that move or bound it. The record is small and trivially copyable, and its
// text points into the line it was read from, so that reading ten thousand rules
// allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The section of the report a rule's events go to.
enum class RuleKind { birthday, anniversary, reminder };

// The forms of WHEN.
enum class RuleForm {
    gregorian,          // MM-DD, YYYY-MM-DD
    calendar_date,      // CAL DAY MONTH [YEAR], CAL of YYYY-MM-DD, julian MM-DD
    easter,             // the Gregorian computus
    orthodox_easter,    // the Julian computus, on its Gregorian day
    every_weekday,      // every WD
    nth_weekday,        // NTH WD [MONTH]
    weekday_after,      // WD after MM-DD: 1 to 7 days after
    weekday_before,     // WD before MM-DD: 1 to 7 days before
    every_day_of_month, // every D
    solar_term,         // the Sun's apparent longitude reaches a multiple of 15 degrees
    new_moon,
    full_moon,
};

// The calendars whose dates a rule may name.
enum class RuleCalendar {
    julian,
    hebrew,
    islamic,
    persian,
    coptic,
    ethiopian,
    bahai,
    chinese,
    french
};
inline constexpr std::size_t rule_calendar_count = 9;

// A year no rule names: the rule has no year of origin, no first or no last year.
inline constexpr std::int32_t no_year = INT32_MIN;

// The Hebrew month a rule names by `adar` or `adar2`: Adar II of a leap year, the
// one Adar of a common year. `adar1` names month 6, Adar I or the one Adar.
inline constexpr std::int32_t hebrew_later_adar = 7;

// `if WD +N`: a day that falls on weekday `weekday` (0 Sunday) moves by `days`.
struct RuleShift {
    std::int32_t weekday;
    std::int32_t days;
};
// More would be pointless: the week has seven days.
inline constexpr std::size_t max_rule_shifts = 7;

struct Rule {
    RuleKind kind = RuleKind::anniversary;
    RuleForm form = RuleForm::gregorian;
    RuleCalendar calendar = RuleCalendar::julian; // calendar_date only
    // gregorian, calendar_date, weekday_after/_before: the month in the numbering
    // of the calendar's own tables (Bahá'í 0 is Ayyám-i-Há, Hebrew 1 Tishri to 13
    // Elul); nth_weekday: the Gregorian month, 0 for every month.
    std::int32_t month = 0;
    // The day of the month; every_day_of_month: D.
    std::int32_t day = 0;
    bool leap_month = false;  // Chinese `leap N`
    std::int32_t weekday = 0; // weekday forms, 0 Sunday to 6 Saturday
    std::int32_t nth = 0;     // nth_weekday: 1 to 5, or -1 for the last
    std::int32_t degrees = 0; // solar_term: [0, 345], a multiple of 15
    // The sky forms: the day at a fixed offset from UT (`utc+8`) instead of the
    // local day of TZ.
    bool fixed_zone = false;
    std::int32_t zone_minutes = 0; // [-840, 840]
    std::int32_t year = no_year;   // the year of the date in its own calendar: gives the age
    // The Gregorian year of that date, else the year of `since`.
    std::int32_t origin_gregorian_year = no_year;
    std::int32_t offset = 0; // +N / -N days
    std::array<RuleShift, max_rule_shifts> shifts{};
    std::int32_t shift_count = 0;
    std::int32_t since = no_year; // Gregorian years, inclusive
    std::int32_t until = no_year;
    std::string_view text;
};
