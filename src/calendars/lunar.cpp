#include "calendars/lunar.h"

#include "calendars/astronomy.h"
#include "calendars/line_text.h"
#include "calendars/local_time.h"
#include "dates/cal.h"
#include "dates/civil.h"

#include <cmath>
#include <ctime>

namespace {

constexpr std::int64_t seconds_per_minute = 60;
constexpr int noon = 12;
constexpr int tm_base_year = 1900;
constexpr double percent = 100;

// Indexed by NextPhase::phase, so the order must stay 0 to 3 as there.
const char* const phase_names[4] = {"new moon", "first quarter", "full moon", "last quarter"};

} // namespace

NextPhase next_principal_phase(std::int64_t after) {
    const double tt = tt_from_ut(jd_of(after));
    const long lunation = lunation_at(tt);
    // The quarters and the full moon of this lunation, else the next new moon.
    for (const MoonPhase phase :
         {MoonPhase::first_quarter, MoonPhase::full_moon, MoonPhase::last_quarter}) {
        const std::int64_t moment = seconds_of(ut_from_tt(moon_phase_moment(lunation, phase)));
        // The candidates run in time order, so the first match is the earliest. A phase in the
        // same second as `after` counts.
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
    const auto next_midnight = local_moment(std::int64_t{sdn} + 1, 0);
    if (!midnight || !midday || !next_midnight) {
        return std::nullopt;
    }
    // The line's instant is noon: the fraction lit and the word are those of noon.
    const double noon_tt = tt_from_ut(jd_of(*midday));
    const auto lit = static_cast<int>(std::lround(moon_illuminated_fraction(noon_tt) * percent));
    const char* const word = moon_waxing(noon_tt) ? "waxing" : "waning";
    // The first phase whose minute, rounded to the nearest, is the day's or later:
    // named as the day's phase when it falls on the day; otherwise no phase falls
    // on the day and it is the next after noon.
    const NextPhase next = next_principal_phase(*midnight - seconds_per_minute / 2);
    const auto shown = local_minute(next.seconds);
    if (!shown) {
        return std::nullopt;
    }
    const std::tm& local = shown->time;
    if (nearest_minute(next.seconds) < *next_midnight) {
        return line_text("%i%% lit, %s; %s today, %02i:%02i %s", lit, word, phase_names[next.phase],
                         local.tm_hour, local.tm_min, shown->zone);
    }
    return line_text("%i%% lit, %s; next %s %s %i, %i, %02i:%02i %s", lit, word,
                     phase_names[next.phase], gregorian_months[local.tm_mon], local.tm_mday,
                     local.tm_year + tm_base_year, local.tm_hour, local.tm_min, shown->zone);
}
