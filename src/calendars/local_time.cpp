/*
 * Converts moments between seconds since 1970, Julian Dates and local time through the C library.
 * local_moment turns a civil day and hour into seconds; local_minute goes the other way, rounding
 * with nearest_minute before it splits the moment into fields.
 */
#include "calendars/local_time.h"

#include "dates/civil.h"

#include <cmath>

namespace {

constexpr double jd_of_1970 = 2440587.5; // 1 January 1970, 00:00 UT
constexpr double seconds_per_day = 86400;
constexpr std::int64_t seconds_per_minute = 60;
constexpr int tm_base_year = 1900;

} // namespace

double jd_of(std::int64_t seconds) {
    return static_cast<double>(seconds) / seconds_per_day + jd_of_1970;
}

std::int64_t seconds_of(double jd) {
    return std::llround((jd - jd_of_1970) * seconds_per_day);
}

std::optional<std::int64_t> local_moment(std::int64_t sdn, int hour) {
    const CivilDate date = civil_from_sdn(sdn);
    std::tm local{};
    local.tm_year = static_cast<int>(date.year - tm_base_year);
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = hour;
    // Leaves it to mktime to find whether daylight saving time applies at that hour.
    local.tm_isdst = -1;
    // mktime sets the day of the week when it succeeds; -1 is also a moment.
    constexpr int unset_weekday = -1;
    local.tm_wday = unset_weekday;
    const std::time_t moment = std::mktime(&local);
    if (local.tm_wday == unset_weekday) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(moment);
}

std::int64_t nearest_minute(std::int64_t seconds) {
    // The floor keeps halves rounding up before 1970: -30 gives 0 and -31 gives -60, where
    // truncation would give 0.
    return floor_div(seconds + seconds_per_minute / 2, seconds_per_minute) * seconds_per_minute;
}

std::optional<LocalMinute> local_minute(std::int64_t seconds) {
    // Rounding comes first so that a carry reaches the hour and date: 23:59:40 shows as 00:00 of
    // the next day.
    const auto shown = static_cast<std::time_t>(nearest_minute(seconds));
    LocalMinute minute{};
    if (localtime_r(&shown, &minute.time) == nullptr) {
        return std::nullopt;
    }
    std::strftime(minute.zone, sizeof minute.zone, "%Z", &minute.time);
    return minute;
}
