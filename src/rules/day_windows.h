// Cheap, exact pre-filters for the costly tests of a rule's day: the Sun's and
// the Moon's mean motions, and the windows of Gregorian days a date of the
// Persian, Bahá'í and Chinese calendars can fall in. Each says false only for a
// day on which the exact test cannot succeed, so that the solar-term search and
// the conversions (tens of microseconds) are made for a few days of the year.
#pragma once

#include "rules/rule.h"

#include <cstdint>

// The Sun's geometric mean longitude, in degrees [0, 360), at noon UT of serial
// day number `sdn` (Meeus, ch. 25). Every std::int64_t; meaningful near the
// Gregorian years 1000 to 2800.
double mean_solar_longitude(std::int64_t sdn);

// Whether the new moon (`full` false) or the full moon may fall on day `sdn` in
// any zone: false for a day three days or more from the mean phase. Every
// std::int32_t.
bool near_mean_moon_phase(std::int32_t sdn, bool full);

// Whether the Sun's apparent longitude may reach `degrees` [0, 360) on a day of
// [first, last] (first <= last) in any zone of UT - 14 h to UT + 14 h in the
// Gregorian years 1000 to 2800: false when every day of it is four days or more
// of mean motion from it. Every std::int64_t.
bool near_solar_term(std::int64_t first, std::int64_t last, std::int32_t degrees);

// Whether a calendar-date rule (form `calendar_date`) may name day `sdn`: false
// only for a Persian, Bahá'í or Chinese date that cannot fall on it, true for
// the other calendars, whose conversions cost little. Every std::int32_t.
bool calendar_date_may_fall(const Rule& rule, std::int32_t sdn);
