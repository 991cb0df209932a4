/*
 * Converts between serial day numbers and proleptic Gregorian dates by splitting the count into
 * 400-year eras, then years and months that start in March. Rounding the era down keeps the day
 * and year within it non-negative even before the epoch, so the formulas after that step need no
 * case for negative dates.
 */
#include "dates/civil.h"

namespace {

// The count runs from 1 March of year 0, so that a leap day closes its year.
constexpr std::int64_t march_1_year_0 = 1'721'120; // its serial day number
constexpr std::int64_t days_per_era = 146'097;     // 400 Gregorian years
constexpr std::int64_t years_per_era = 400;
constexpr std::int64_t days_per_year = 365;
// Days of the era before each March-based year's 4-, 100- and 400-year marks.
constexpr std::int64_t days_per_4_years = 1'460;
constexpr std::int64_t days_per_century = 36'524;
// Five months from March hold 153 days (31 + 30 + 31 + 30 + 31).
constexpr std::int64_t days_per_5_months = 153;
constexpr std::int64_t months_per_5 = 5;
constexpr std::int32_t months_per_year = 12;
constexpr std::int32_t march = 3;
constexpr std::int64_t days_per_week = 7;

} // namespace

// C++ division truncates toward zero, so a negative remainder shows that the quotient was rounded
// up: -1 by 7 gives 0 remainder -1, corrected to -1. An exact -7 by 7 stays -1.
std::int64_t floor_div(std::int64_t dividend, std::int64_t divisor) {
    const std::int64_t quotient = dividend / divisor;
    return quotient - (dividend % divisor < 0 ? 1 : 0);
}

std::int64_t floor_mod(std::int64_t dividend, std::int64_t divisor) {
    const std::int64_t remainder = dividend % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

CivilDate civil_from_sdn(std::int64_t sdn) {
    const std::int64_t days = sdn - march_1_year_0;
    const std::int64_t era = floor_div(days, days_per_era);
    const std::int64_t day_of_era = days - era * days_per_era; // [0, 146096]
    // Removes the leap days already passed, so that dividing by 365 cannot run into the next year
    // on a leap day. Day 1460 closes the fourth year: (1460 - 1) / 365 = 3. The last term does the
    // same for day 146096, which would otherwise give year 400.
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / days_per_4_years + day_of_era / days_per_century -
         day_of_era / (days_per_era - 1)) /
        days_per_year; // [0, 399]
    const std::int64_t day_of_year = day_of_era - (days_per_year * year_of_era + year_of_era / 4 -
                                                   year_of_era / 100); // [0, 365]
    // Inverts the month-start formula (153 * m + 2) / 5 used for the day below: day 30 gives month
    // 0, 31 March; day 31 gives month 1, which starts at 31, so 1 April.
    const std::int64_t month_from_march =
        (months_per_5 * day_of_year + 2) / days_per_5_months; // [0, 11]
    const auto day = static_cast<std::int32_t>(
        day_of_year - (days_per_5_months * month_from_march + 2) / months_per_5 + 1); // [1, 31]
    const auto month =
        static_cast<std::int32_t>(month_from_march < months_per_year - march + 1
                                      ? month_from_march + march
                                      : month_from_march + march - months_per_year); // [1, 12]
    // January and February close a March-based year but already belong to the next civil year;
    // sdn_from_civil takes the same year off again.
    const std::int64_t year = era * years_per_era + year_of_era + (month < march ? 1 : 0);
    return {year, month, day};
}

std::int64_t sdn_from_civil(std::int64_t year, std::int32_t month, std::int32_t day) {
    const std::int64_t march_year = year - (month < march ? 1 : 0);
    const std::int64_t era = floor_div(march_year, years_per_era);
    const std::int64_t year_of_era = march_year - era * years_per_era; // [0, 399]
    const std::int64_t month_from_march =
        month >= march ? month - march : month + months_per_year - march; // [0, 11]
    const std::int64_t day_of_year =
        (days_per_5_months * month_from_march + 2) / months_per_5 + day - 1; // [0, 365]
    const std::int64_t day_of_era = year_of_era * days_per_year + year_of_era / 4 -
                                    year_of_era / 100 + day_of_year; // [0, 146096]
    return era * days_per_era + day_of_era + march_1_year_0;
}

std::int32_t monday_weekday(std::int64_t sdn) {
    return static_cast<std::int32_t>(floor_mod(sdn, days_per_week));
}
