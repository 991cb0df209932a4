#include "rules/day_dates.h"

#include "calendars/astronomy.h"
#include "dates/civil.h"
#include "rules/day_windows.h"
#include "rules/easter.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr double jd_of_1970 = 2440587.5; // 1 January 1970, 00:00 UT
constexpr double seconds_per_day = 86400;
constexpr double half_day = 0.5; // from a serial day's noon to its midnight
constexpr double tropical_year_days = 365.2422;
constexpr double full_circle = 360;
// The longitudes from this one on are reached in January to March, before the
// March equinox of their Gregorian year.
constexpr std::int32_t first_winter_degrees = 285;
constexpr std::int32_t tm_base_year = 1900;
constexpr std::int64_t days_per_week = 7;
constexpr std::int64_t monday_to_sunday = 1;

constexpr double minutes_per_day = 1440;

// The day of the moment `ut` (a Julian Date) in `zone`: at a fixed offset, or by
// the C library's local time.
std::int32_t local_day(double ut, DayDates::Zone zone) {
    if (zone.fixed) {
        return static_cast<std::int32_t>(
            std::floor(ut + half_day + zone.minutes / minutes_per_day));
    }
    const auto seconds =
        static_cast<std::time_t>(std::llround((ut - jd_of_1970) * seconds_per_day));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return 0;
    }
    return static_cast<std::int32_t>(sdn_from_civil(std::int64_t{local.tm_year} + tm_base_year,
                                                    local.tm_mon + 1, local.tm_mday));
}

bool astronomical_year(std::int64_t year) {
    return year >= first_astronomical_year && year <= last_astronomical_year;
}

// Keys of the kept moments: a solar term by its year and longitude, an Easter
// by its year and computus.
constexpr std::int64_t key_room = 1000;
constexpr std::int64_t easter_key = 400;
// ... and by its zone: 0 for TZ, else its offset in minutes moved to be positive.
constexpr std::int64_t zone_room = 841;
constexpr std::int64_t zone_keys = 2 * zone_room;

} // namespace

std::int32_t sunday_weekday(std::int64_t sdn) {
    return static_cast<std::int32_t>(
        floor_mod(monday_weekday(sdn) + monday_to_sunday, days_per_week));
}

void DayDates::keep_window(std::int32_t first, std::int32_t last) {
    days_.clear();
    moments_.clear();
    window_slots_.clear();
    window_days_.clear();
    window_first_ = first;
    const std::int64_t count = std::int64_t{last} - first + 1;
    if (count > 0 && count <= most_window_days) {
        window_days_.reserve(static_cast<std::size_t>(count));
        window_slots_.assign(static_cast<std::size_t>(count), 0);
    }
}

DayDates::Day* DayDates::window_day(std::int64_t sdn) {
    const std::int64_t index = sdn - window_first_;
    if (index < 0 || index >= static_cast<std::int64_t>(window_slots_.size())) {
        return nullptr;
    }
    std::uint16_t& slot = window_slots_[static_cast<std::size_t>(index)];
    if (slot == 0) {
        // Within the reserved room: no allocation, nothing moves.
        window_days_.emplace_back();
        slot = static_cast<std::uint16_t>(window_days_.size()); // [1, most_window_days]
    }
    return &window_days_[slot - 1u];
}

DayDates::Day& DayDates::day(std::int32_t sdn) {
    Day* const kept = window_day(sdn);
    return kept != nullptr ? *kept : days_[sdn];
}

CivilDate DayDates::civil(std::int64_t sdn) {
    // Outside the window a conversion costs less than a search.
    Day* const kept = window_day(sdn);
    if (kept == nullptr) {
        return civil_from_sdn(sdn);
    }
    if (!kept->civil_known) {
        kept->civil = civil_from_sdn(sdn);
        kept->civil_known = true;
    }
    return kept->civil;
}

const CalendarDate& DayDates::date(RuleCalendar calendar, std::int32_t sdn) {
    Day& entry = day(sdn);
    const auto index = static_cast<std::size_t>(calendar);
    const std::uint32_t bit = 1u << index;
    if ((entry.converted & bit) == 0) {
        entry.dates[index] = calendar_date_of(calendar, sdn);
        entry.converted |= bit;
    }
    return entry.dates[index];
}

namespace {

bool moon_phase_falls(std::int32_t sdn, bool full, DayDates::Zone zone) {
    if (!astronomical_year(civil_from_sdn(sdn).year) || !near_mean_moon_phase(sdn, full)) {
        return false;
    }
    const MoonPhase phase = full ? MoonPhase::full_moon : MoonPhase::new_moon;
    const long around = lunation_at(tt_from_ut(sdn - half_day));
    for (long lunation = around - 1; lunation <= around + 1; ++lunation) {
        if (local_day(ut_from_tt(moon_phase_moment(lunation, phase)), zone) == sdn) {
            return true;
        }
    }
    return false;
}

} // namespace

bool DayDates::moon_phase_on(std::int32_t sdn, bool full, Zone zone) {
    if (zone.fixed) {
        return moon_phase_falls(sdn, full, zone);
    }
    std::int8_t& known = day(sdn).moon[full ? 1 : 0];
    if (known < 0) {
        known = moon_phase_falls(sdn, full, zone) ? 1 : 0;
    }
    return known == 1;
}

namespace {

// The day the Sun would reach `degrees` in Gregorian year `year` at its mean
// motion from a mean March equinox.
double solar_term_estimate(std::int32_t year, std::int32_t degrees) {
    constexpr std::int32_t march = 3;
    constexpr std::int32_t equinox_day = 20;
    double estimate = static_cast<double>(sdn_from_civil(year, march, equinox_day)) +
                      degrees / full_circle * tropical_year_days;
    if (degrees >= first_winter_degrees) {
        estimate -= tropical_year_days;
    }
    return estimate;
}

} // namespace

std::int32_t DayDates::solar_term_day(std::int32_t year, std::int32_t degrees, Zone zone) {
    const std::int64_t zone_key = zone.fixed ? zone.minutes + zone_room : 0;
    const std::int64_t key = (std::int64_t{year} * key_room + degrees) * zone_keys + zone_key;
    const auto kept = moments_.find(key);
    if (kept != moments_.end()) {
        return kept->second;
    }
    const double moment =
        solar_longitude_moment(degrees, tt_from_ut(solar_term_estimate(year, degrees)));
    const std::int32_t local = local_day(ut_from_tt(moment), zone);
    moments_.emplace(key, local);
    return local;
}

std::int32_t DayDates::easter(std::int32_t year, bool orthodox) {
    const std::int64_t key =
        (std::int64_t{year} * key_room + easter_key + (orthodox ? 1 : 0)) * zone_keys;
    const auto kept = moments_.find(key);
    if (kept != moments_.end()) {
        return kept->second;
    }
    std::int32_t day = 0;
    if (orthodox && year >= first_julian_easter_year) {
        day = julian_easter(year);
    } else if (!orthodox && year >= first_gregorian_easter_year) {
        day = gregorian_easter(year);
    }
    moments_.emplace(key, day);
    return day;
}
