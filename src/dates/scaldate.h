// Scalar day counts of the proleptic Gregorian calendar: Monday 1 January of year 1
// is day 1, and every following day adds one, so the count's remainder by 7 is the
// day of the week (0 = Sunday).
//
// Domain: years 1 to 5,879,610, that is counts 1 to 2,147,483,455 (31 December
// 5,879,610, the last year-end whose count fits a signed 32-bit number). Outside it
// ymd_to_scalar returns what its arithmetic modulo 2^32 yields; scalar_to_ymd must
// not be given a count outside it.
#pragma once

#include <cstdint>

// 1 for a leap year (divisible by 400, or by 4 and not by 100), else 0; 0 is leap.
std::int32_t isleap(std::uint32_t year);

inline constexpr std::uint32_t months_in_year = 12;
// February, and the day it has in a leap year alone.
inline constexpr std::int32_t february = 2;
inline constexpr std::int32_t leap_day = 29;
// The days of `month` [1, 12] of `year`, February by isleap(year): [28, 31].
std::int32_t days_in_month(std::uint32_t year, std::uint32_t month);

std::int32_t ymd_to_scalar(std::uint32_t year, std::uint32_t month, std::uint32_t day);
void scalar_to_ymd(std::int32_t scalar, std::uint32_t* year, std::uint32_t* month,
                   std::uint32_t* day);

// The year of the domain above with the same calendar (leap rule, days of the year,
// days of the week) as the historical `year`, for any year up to 5,879,610. Years
// from 1 on are themselves. A year before 1 is proleptic: -1 is 1 BC, astronomical
// year 0, and 0 is taken as 1 BC as well; it moves forward by whole 400-year cycles
// (146,097 days, a multiple of 7) into [1, 400].
std::uint32_t same_calendar_year(std::int32_t year);
