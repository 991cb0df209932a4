#include "calendars/lunar.h"

#include "calendars/astronomy.h"
#include "calendars/line_text.h"
#include "dates/cal.h"
#include "dates/civil.h"

#include <cmath>
#include <ctime>

namespace {

constexpr double jd_of_1970 = 2440587.5; // 1 January 1970, 00:00 UT
constexpr double seconds_per_day = 86400;
constexpr std::int64_t seconds_per_minute = 60;
constexpr int noon = 12;
constexpr int tm_base_year = 1900;
constexpr double percent = 100;
constexpr std::size_t zone_size = 64; // a time zone's abbreviation, "CEST", "+14"

const char* const phase_names[4] = {"new moon", "first quarter", "full moon", "last quarter"};

double jd_of(std::int64_t seconds) {
    return static_cast<double>(seconds) / seconds_per_day + jd_of_1970;
}

std::int64_t seconds_of(double jd) {
    return std::llround((jd - jd_of_1970) * seconds_per_day);
}

// The moment (seconds since 1970) of `hour`:00 local time on the civil day `sdn`.
std::optional<std::int64_t> local_moment(std::int64_t sdn, int hour) {
    const CivilDate date = civil_from_sdn(sdn);
    std::tm local{};
    local.tm_year = static_cast<int>(date.year - tm_base_year);
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = hour;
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

} // namespace

NextPhase next_principal_phase(std::int64_t after) {
    const double tt = tt_from_ut(jd_of(after));
    const long lunation = lunation_at(tt);
    // The quarters and the full moon of this lunation, else the next new moon.
    for (const MoonPhase phase :
         {MoonPhase::first_quarter, MoonPhase::full_moon, MoonPhase::last_quarter}) {
        const std::int64_t moment = seconds_of(ut_from_tt(moon_phase_moment(lunation, phase)));
        if (moment >= after) {
            return {moment, static_cast<std::int32_t>(phase)};
        }
    }
    return {seconds_of(ut_from_tt(moon_phase_moment(lunation + 1, MoonPhase::new_moon))), 0};
}

std::optional<std::string> lunar_report_text(std::int32_t sdn) {
    const std::int64_t year = civil_from_sdn(sdn).year;
    if (year < first_astronomical_year || year > last_astronomical_year) {
        return std::nullopt;
    }
    tzset();
    const auto midnight = local_moment(sdn, 0);
    const auto midday = local_moment(sdn, noon);
    if (!midnight || !midday) {
        return std::nullopt;
    }
    const double noon_tt = tt_from_ut(jd_of(*midday));
    const auto lit = static_cast<int>(std::lround(moon_illuminated_fraction(noon_tt) * percent));
    const NextPhase next = next_principal_phase(*midnight);
    // To the nearest minute.
    const auto shown = static_cast<std::time_t>((next.seconds + seconds_per_minute / 2) /
                                                seconds_per_minute * seconds_per_minute);
    std::tm local{};
    char zone[zone_size] = "";
    if (localtime_r(&shown, &local) == nullptr) {
        return std::nullopt;
    }
    std::strftime(zone, sizeof zone, "%Z", &local);
    return line_text("%i%% lit, %s; next %s %s %i, %i, %02i:%02i %s", lit,
                     moon_waxing(noon_tt) ? "waxing" : "waning", phase_names[next.phase],
                     gregorian_months[local.tm_mon], local.tm_mday, local.tm_year + tm_base_year,
                     local.tm_hour, local.tm_min, zone);
}
