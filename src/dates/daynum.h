// Day of the week, of the year and week of the year of a Gregorian date, the
// month-and-day check, and a Moon phase estimate from the scalar day count.
//
// dow, daynum and weeknum take historical years up to 5,879,610: years before 1
// are proleptic (-1 is 1 BC; see same_calendar_year), so that for every date of
// the Julian Day Number range dow is (serial day number + 1) mod 7.
// daynum and weeknum share the module's `jan1date` and are not reentrant.
#pragma once

#include <cstdint>

// 1 when the month is 1..12 and the day lies within it (February by isleap(year),
// the year taken as unsigned and used for nothing else), else 0.
std::int32_t valiDate(std::int32_t year, std::int32_t month, std::int32_t day);
// [0, 6], 0 = Sunday.
std::int32_t dow(std::int32_t year, std::int32_t month, std::int32_t day);
// [1, 366], 1 for 1 January; stores the scalar day count of 1 January in jan1date.
std::int32_t daynum(std::int32_t year, std::int32_t month, std::int32_t day);
// [1, 54]: weeks begin on Sunday; week 1 holds 1 January.
std::int32_t weeknum(std::int32_t year, std::int32_t month, std::int32_t day);

// A phase number [0, 7] (0 = new, 4 = full) from the scalar day count of a date of
// years 1 to 5,879,610.
std::int32_t moonphase(std::int32_t year, std::int32_t month, std::int32_t day);
