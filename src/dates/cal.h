// The Gregorian date check and the step from a date to the next, the Moon phase of the calendar
// report, the day of the French Republican décade, and the name tables of the report's own lines,
// of the French Republican line and of the Moon line.
#pragma once

#include <cstdint>
#include <string>

// Indexed by day of the week, 0 = Sunday.
extern const char* const gregorian_days[7];
extern const char* const gue_days[7];
// Indexed by month - 1.
extern const char* const gregorian_months[12];
extern const char* const gue_months[12];

// Indexed by French Republican month 1..13 and day of the décade 1..10; entry 0 "".
extern const char* const FrenchMonthName[14];
extern const char* const FrenchWeekDays[11];

// Indexed by phase number 0..7, 0 = new moon, 4 = full moon.
extern const char* const MoonPhaseText[8];

// 1 when the month and day are valid for the year and the year is not 0; every
// other year passes. Years before 1 are historical (-1 is 1 BC) and follow the
// proleptic Gregorian leap rule, applied to year + 1.
std::int32_t gregorian_check_date(std::int32_t year, std::int32_t month, std::int32_t day);

// The days of `month` [1, 12] of the historical `year` (no year 0), by the
// proleptic leap rule: [28, 31]. Domain: years up to 5,879,610.
std::int32_t gregorian_month_length(std::int32_t year, std::int32_t month);

// The day after, and the day before, a valid date of a historical year: across
// the ends of months and years, from 31 December 1 BC (-1) to 1 January AD 1.
// Domain: years -5,879,610 to 5,879,610.
void gregorian_day_after(std::int32_t& year, std::int32_t& month, std::int32_t& day);
void gregorian_day_before(std::int32_t& year, std::int32_t& month, std::int32_t& day);

// The epact (the Moon's age on 1 January) of a historical year, in [0, 29].
std::int32_t gregorian_epact(std::int32_t year);
// The phase number [0, 7] on day `day_of_year` (1 for 1 January) of `year`.
std::int32_t gregorian_moon_phase(std::int32_t year, std::int32_t day_of_year);
// The Moon line's value: the name of gregorian_moon_phase(year, day_of_year).
std::string moon_report_text(std::int32_t year, std::int32_t day_of_year);

// The day of the décade [1, 10] of a day [1, 30] of a French Republican month.
std::int32_t french_dow(std::int32_t day);
