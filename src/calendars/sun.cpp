/*
 * Builds the Sun line for one day and place. Local noon of the day, as a Julian date, picks the
 * course of the Sun to compute; its rise and set are then converted to local minutes and
 * formatted. A year out of range or a failed local-time conversion gives nullopt, while a missing
 * sunrise or sunset still gives a text.
 */
#include "calendars/sun.h"

#include "calendars/astronomy.h"
#include "calendars/line_text.h"
#include "calendars/local_time.h"
#include "dates/civil.h"

#include <cstring>
#include <ctime>

namespace {

constexpr int noon = 12;
constexpr std::int64_t seconds_per_minute = 60;
constexpr std::int64_t minutes_per_hour = 60;

// "04:56", and the zone's abbreviation after it when `with_zone`.
std::string clock_text(const LocalMinute& minute, bool with_zone) {
    return line_text("%02i:%02i%s%s", minute.time.tm_hour, minute.time.tm_min, with_zone ? " " : "",
                     with_zone ? minute.zone : "");
}

} // namespace

std::optional<std::string> sun_report_text(std::int32_t sdn, double latitude, double longitude) {
    const std::int64_t year = civil_from_sdn(sdn).year;
    if (year < first_astronomical_year || year > last_astronomical_year) {
        return std::nullopt;
    }
    tzset();
    const auto midday = local_moment(sdn, noon);
    if (!midday) {
        return std::nullopt;
    }
    const SunDay day = sun_day(jd_of(*midday), latitude, longitude);
    if (!day.rise && !day.set) {
        return day.up ? "no sunset: the Sun stays above the horizon"
                      : "no sunrise: the Sun stays below the horizon";
    }
    std::optional<LocalMinute> rise;
    std::optional<LocalMinute> set;
    // Converted only when the event exists, and a failed conversion returns here, so an empty
    // `rise` or `set` further down can only mean that the Sun does not cross the horizon then.
    if (day.rise && !(rise = local_minute(seconds_of(*day.rise)))) {
        return std::nullopt;
    }
    if (day.set && !(set = local_minute(seconds_of(*day.set)))) {
        return std::nullopt;
    }
    if (!rise) {
        return "no sunrise, sunset " + clock_text(*set, true);
    }
    if (!set) {
        return "sunrise " + clock_text(*rise, true) + ", no sunset";
    }
    const bool zones_differ = std::strcmp(rise->zone, set->zone) != 0;
    // Both moments are rounded before subtracting, and no clock readings enter, so a zone change
    // between them does not distort the length: 964 minutes print as 16 h 4 min.
    const std::int64_t minutes =
        (nearest_minute(seconds_of(*day.set)) - nearest_minute(seconds_of(*day.rise))) /
        seconds_per_minute; // [0, 1440]
    return "sunrise " + clock_text(*rise, zones_differ) + ", sunset " + clock_text(*set, true) +
           line_text(", %i h %i min of daylight", static_cast<int>(minutes / minutes_per_hour),
                     static_cast<int>(minutes % minutes_per_hour));
}
