#include "rules/easter.h"

#include "calendars/julian.h"
#include "dates/civil.h"

namespace {

// The Metonic cycle: the Moon's phases return to the same days every 19 years.
constexpr std::int32_t golden_cycle = 19;
constexpr std::int32_t lunar_month_days = 30;
constexpr std::int32_t days_per_week = 7;
constexpr std::int32_t days_of_month = 31; // March and, through it, April

} // namespace

// The anonymous Gregorian algorithm (Meeus, Astronomical Algorithms, ch. 8).
std::int32_t gregorian_easter(std::int32_t year) {
    const std::int32_t golden = year % golden_cycle; // [0, 18]
    const std::int32_t century = year / 100;
    const std::int32_t of_century = year % 100; // [0, 99]
    const std::int32_t century_leaps = century / 4;
    const std::int32_t century_rest = century % 4;      // [0, 3]
    const std::int32_t moon_shift = (century + 8) / 25; // the lunar correction
    const std::int32_t sun_shift = (century - moon_shift + 1) / 3;
    const std::int32_t epact = (golden_cycle * golden + century - century_leaps - sun_shift + 15) %
                               lunar_month_days; // [0, 29]
    const std::int32_t year_leaps = of_century / 4;
    const std::int32_t year_rest = of_century % 4; // [0, 3]
    const std::int32_t to_sunday =
        (32 + 2 * century_rest + 2 * year_leaps - epact - year_rest) % days_per_week; // [0, 6]
    const std::int32_t correction = (golden + 11 * epact + 22 * to_sunday) / 451;     // [0, 1]
    const std::int32_t from_march = epact + to_sunday - days_per_week * correction + 114;
    const std::int32_t month = from_march / days_of_month;   // [3, 4]
    const std::int32_t day = from_march % days_of_month + 1; // [1, 31]
    return static_cast<std::int32_t>(sdn_from_civil(year, month, day));
}

// The Julian algorithm (Meeus, ch. 8): the paschal full moon of the 19-year cycle
// and the next Sunday, in the Julian calendar.
std::int32_t julian_easter(std::int32_t year) {
    const std::int32_t leap_phase = year % 4;                        // [0, 3]
    const std::int32_t week_phase = year % days_per_week;            // [0, 6]
    const std::int32_t golden = year % golden_cycle;                 // [0, 18]
    const std::int32_t moon = (19 * golden + 15) % lunar_month_days; // [0, 29]
    const std::int32_t to_sunday =
        (2 * leap_phase + 4 * week_phase - moon + 34) % days_per_week; // [0, 6]
    const std::int32_t from_march = moon + to_sunday + 114;
    const std::int32_t month = from_march / days_of_month;   // [3, 5]
    const std::int32_t day = from_march % days_of_month + 1; // [1, 31]
    return JulianToSdn(year, month, day);
}
