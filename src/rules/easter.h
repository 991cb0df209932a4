// The date of Easter Sunday by the two computus in use: the Gregorian one of the
// Western churches and the Julian one of the Orthodox churches, as serial day
// numbers (the Orthodox Easter thus on its Gregorian day).
#pragma once

#include <cstdint>

// The first years each computus serves: the Gregorian from 1583, the first full
// year of the reform; the Julian from 326, after the council of Nicaea.
inline constexpr std::int32_t first_gregorian_easter_year = 1583;
inline constexpr std::int32_t first_julian_easter_year = 326;

// Easter Sunday of `year` by the Gregorian computus. Domain: years 1583 to
// 1,465,072.
std::int32_t gregorian_easter(std::int32_t year);

// Easter Sunday of `year` by the Julian computus. Domain: years 326 to
// 1,465,072.
std::int32_t julian_easter(std::int32_t year);
