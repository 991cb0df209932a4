#include "rules/day_windows.h"

#include "dates/civil.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double full_circle = 360;
constexpr double half_circle = 180;

// The angle `degrees` brought into [-180, 180).
double signed_angle(double degrees) {
    const double turned = std::fmod(degrees + half_circle, full_circle); // (-360, 360)
    return (turned < 0 ? turned + full_circle : turned) - half_circle;
}

// Meeus, ch. 25: the mean longitude at J2000.0 and its daily motion.
constexpr double j2000 = 2451545.0;
constexpr double longitude_at_j2000 = 280.46646;
constexpr double degrees_per_day = 0.98564736;

// The mean lunation, and a mean new moon (Meeus, ch. 49: 6 January 2000, 18:14
// TT): the true phases keep within about 14 hours of the mean ones.
constexpr double mean_lunation_days = 29.530588861;
constexpr double mean_new_moon_2000 = 2451550.09766;
constexpr double phase_window_days = 3;

// The apparent longitude keeps within 1.96 degrees (2 days) of the mean one: the
// equation of centre (at most 1.92), nutation (0.005) and aberration (0.006). A
// day in a zone reaches 1.1 days from its noon UT, and ΔT stays under 0.04 days
// in these years: a term falls within 3.2 days of mean motion of its day.
constexpr double term_window_days = 4;

// Persian and Bahá'í years begin on 20 March to 22 March (19 March to 22 March
// for the Bahá'í years from 2015 on); the window has a day or more to spare.
constexpr std::int32_t march = 3;
constexpr std::int32_t first_new_year_day = 18; // of March
constexpr std::int32_t new_year_window_days = 6;

// The first day of the year, counted from 0, a date may fall on, and the last:
// more than one where a month before it varies in length.
struct YearDays {
    std::int64_t first;
    std::int64_t last;
};

constexpr std::int32_t persian_long_months = 6; // of 31 days, then 30
constexpr std::int32_t persian_long_month_days = 31;
constexpr std::int32_t persian_short_month_days = 30;

// A day beyond the end of a month falls on the first of the next, the day the
// count reaches anyway.
YearDays persian_year_days(std::int32_t month, std::int32_t day) {
    const std::int32_t long_months = std::min(month - 1, persian_long_months);
    const std::int32_t short_months = month - 1 - long_months;
    const std::int64_t count = std::int64_t{long_months} * persian_long_month_days +
                               std::int64_t{short_months} * persian_short_month_days + day - 1;
    return {count, count};
}

constexpr std::int32_t bahai_month_days = 19;
constexpr std::int32_t bahai_intercalary_month = 0; // Ayyám-i-Há
constexpr std::int32_t bahai_last_month = 19;
constexpr std::int32_t bahai_regular_months = 18; // before Ayyám-i-Há
constexpr std::int32_t bahai_fewest_intercalary_days = 4;

YearDays bahai_year_days(std::int32_t month, std::int32_t day) {
    constexpr std::int64_t before_intercalary = bahai_regular_months * bahai_month_days; // 342
    if (month == bahai_intercalary_month) {
        return {before_intercalary + day - 1, before_intercalary + day - 1};
    }
    if (month == bahai_last_month) {
        const std::int64_t first = before_intercalary + bahai_fewest_intercalary_days + day - 1;
        return {first, first + 1};
    }
    const std::int64_t count = std::int64_t{month - 1} * bahai_month_days + day - 1;
    return {count, count};
}

// Whether the year that holds day `sdn` as its days `days` may begin in March.
bool new_year_may_fall(std::int64_t sdn, YearDays days) {
    const std::int64_t latest_start = sdn - days.first;
    const std::int64_t earliest_start = sdn - days.last;
    const std::int64_t window_first =
        sdn_from_civil(civil_from_sdn(latest_start).year, march, first_new_year_day);
    return earliest_start < window_first + new_year_window_days && latest_start >= window_first;
}

// A Chinese month begins on the day of a new moon, at a mean solar longitude
// that keeps within these bounds of its principal term's longitude (month 1
// holds 330 degrees, month 11 270): a regular month from 30.7 degrees before to
// 2.7 after, a leap month from 1.1 before to 4.1 after the term of the month it
// follows, over the years 1000 to 2799; two degrees to spare on each side. A
// leap month the year lacks stands for the regular month.
constexpr double regular_month_first = -32.7;
constexpr double regular_month_last = 4.7;
constexpr double leap_month_last = 6.1;
constexpr std::int32_t degrees_per_month = 30;
constexpr std::int32_t winter_month = 11;
constexpr std::int32_t winter_term = 270;

bool chinese_month_may_start(const Rule& rule, std::int32_t start) {
    if (!near_mean_moon_phase(start, false)) {
        return false;
    }
    const double term = (rule.month - winter_month) * degrees_per_month + winter_term;
    const double from_term = signed_angle(mean_solar_longitude(start) - term);
    return from_term >= regular_month_first &&
           from_term <= (rule.leap_month ? leap_month_last : regular_month_last);
}

} // namespace

double mean_solar_longitude(std::int64_t sdn) {
    const double longitude = std::fmod(
        longitude_at_j2000 + degrees_per_day * (static_cast<double>(sdn) - j2000), full_circle);
    return longitude < 0 ? longitude + full_circle : longitude;
}

bool near_mean_moon_phase(std::int32_t sdn, bool full) {
    const double phase = full ? mean_lunation_days / 2 : 0;
    const double age = std::fmod(sdn - mean_new_moon_2000 - phase, mean_lunation_days);
    const double from_phase = std::fabs(age < 0 ? age + mean_lunation_days : age); // [0, 29.53)
    return std::min(from_phase, mean_lunation_days - from_phase) < phase_window_days;
}

bool near_solar_term(std::int64_t first, std::int64_t last, std::int32_t degrees) {
    // How far the mean Sun has still to go from `first` to the term, [0, 360),
    // against how far it goes in the span, with the window on either side.
    const double window = term_window_days * degrees_per_day;
    const double ahead =
        signed_angle(degrees - mean_solar_longitude(first) - half_circle) + half_circle;
    const double span = static_cast<double>(last - first) * degrees_per_day;
    return ahead < span + window || ahead > full_circle - window;
}

bool calendar_date_may_fall(const Rule& rule, std::int32_t sdn) {
    switch (rule.calendar) {
    case RuleCalendar::persian:
        return new_year_may_fall(sdn, persian_year_days(rule.month, rule.day));
    case RuleCalendar::bahai:
        return new_year_may_fall(sdn, bahai_year_days(rule.month, rule.day));
    case RuleCalendar::chinese:
        // Day 30 of a month of 29 falls on the first of the next, 29 days on too.
        return chinese_month_may_start(
            rule, static_cast<std::int32_t>(std::int64_t{sdn} - (rule.day - 1)));
    default:
        return true;
    }
}
