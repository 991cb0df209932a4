#include "dates/cal.h"

#include "dates/civil.h"
#include "dates/scaldate.h"

#include <cstdio>

const char* const gregorian_days[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
const char* const gue_days[7] = {"Sand Day", "Mud Day",  "Grues Day", "Wands Day",
                                 "Birthday", "Frob Day", "Star Day"};
const char* const gregorian_months[12] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
const char* const gue_months[12] = {"Estuary",   "Frobuary", "Arch",      "Oracle",
                                    "Mage",      "Jam",      "Jelly",     "Augur",
                                    "Suspendur", "Ottobur",  "Mumberbur", "Dismembur"};

const char* const FrenchMonthName[14] = {
    "",         "Vendemiaire", "Brumaire", "Frimaire", "Nivose",    "Pluviose",  "Ventose",
    "Germinal", "Floreal",     "Prairial", "Messidor", "Thermidor", "Fructidor", "Extra"};
const char* const FrenchWeekDays[11] = {"",         "Primidi",  "Duodi",   "Tridi",
                                        "Quartidi", "Quintidi", "Sextidi", "Septidi",
                                        "Octidi",   "Nonidi",   "Decadi"};

const char* const MoonPhaseText[8] = {
    "new",  "waxing crescent", "first quarter", "waxing gibbous",
    "full", "waning gibbous",  "third quarter", "waning crescent"};

namespace {

constexpr std::int32_t lunar_cycle_years = 19;      // the Metonic cycle
constexpr std::int32_t epact_step = 11;             // days a lunar year falls short
constexpr std::int32_t days_in_lunation_epact = 30; // epacts are taken modulo 30

} // namespace

std::int32_t gregorian_check_date(std::int32_t year, std::int32_t month, std::int32_t day) {
    if (year == 0 || month < 1 || month > static_cast<std::int32_t>(months_in_year) || day < 1) {
        return 0;
    }
    return day <= gregorian_month_length(year, month);
}

std::int32_t gregorian_month_length(std::int32_t year, std::int32_t month) {
    return days_in_month(same_calendar_year(year), static_cast<std::uint32_t>(month));
}

void gregorian_day_after(std::int32_t& year, std::int32_t& month, std::int32_t& day) {
    if (++day <= gregorian_month_length(year, month)) {
        return;
    }
    day = 1;
    if (++month <= static_cast<std::int32_t>(months_in_year)) {
        return;
    }
    month = 1;
    // From 1 BC (-1) the next year is AD 1.
    year = year == -1 ? 1 : year + 1;
}

void gregorian_day_before(std::int32_t& year, std::int32_t& month, std::int32_t& day) {
    if (--day >= 1) {
        return;
    }
    if (--month < 1) {
        month = static_cast<std::int32_t>(months_in_year);
        // Before AD 1 comes 1 BC (-1).
        year = year == 1 ? -1 : year - 1;
    }
    day = gregorian_month_length(year, month);
}

std::int32_t gregorian_epact(std::int32_t year) {
    // Astronomical numbering before 1 (0 is 1 BC); from 1 on, floor and truncating
    // division agree.
    const std::int32_t y = year < 1 ? year + 1 : year;
    // Rounded toward minus infinity for the years before 1 (civil.h): the
    // quotients and remainders of a 32-bit year fit 32 bits again.
    const auto century = static_cast<std::int32_t>(floor_div(y, 100) + 1);
    const auto golden = static_cast<std::int32_t>(floor_mod(y, lunar_cycle_years)); // [0, 18]
    // The solar correction drops a day in three centuries of four; the lunar one
    // adds eight days in 25 centuries.
    const auto solar = static_cast<std::int32_t>(floor_div(3 * std::int64_t{century}, 4));
    const auto lunar = static_cast<std::int32_t>(floor_div(8 * std::int64_t{century} + 5, 25));
    const std::int32_t e = (epact_step * golden) % days_in_lunation_epact + lunar - solar + 8;
    return static_cast<std::int32_t>(floor_mod(e, days_in_lunation_epact)); // [0, 29]
}

std::int32_t gregorian_moon_phase(std::int32_t year, std::int32_t day_of_year) {
    // In sixths of a day: a lunation is 177 sixths (29.5 days), a phase 22 (3 2/3
    // days), and 11 (half a phase) centres each phase on its nominal age.
    constexpr std::uint32_t sixths_per_day = 6;
    constexpr std::int32_t sixths_per_lunation = 177;
    constexpr std::int32_t sixths_per_phase = 22;
    constexpr std::uint32_t half_phase = 11;
    const std::uint32_t age =
        static_cast<std::uint32_t>(day_of_year) + static_cast<std::uint32_t>(gregorian_epact(year));
    const auto x = static_cast<std::int32_t>(sixths_per_day * age + half_phase);
    const std::int32_t r = x % sixths_per_lunation; // [-176, 176]
    const std::int32_t q = r / sixths_per_phase;    // [-8, 8]
    return q & 7;                                   // [0, 7]; 8 sixths-of-phase wrap to new
}

std::string moon_report_text(std::int32_t year, std::int32_t day_of_year) {
    return MoonPhaseText[gregorian_moon_phase(year, day_of_year)];
}

std::int32_t french_dow(std::int32_t day) {
    constexpr std::int32_t days_in_decade = 10;
    const std::int32_t r = day % days_in_decade;
    return r == 0 ? days_in_decade : r;
}
