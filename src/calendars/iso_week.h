// ISO 8601 week dates: weeks run from Monday (day 1) to Sunday (day 7), and week 1
// of a year is the week that holds its first Thursday, so that 29 December to
// 3 January may belong to the neighbouring year. Years are astronomical (0 is
// 1 BC) on the proleptic Gregorian calendar.
#pragma once

#include <cstdint>
#include <string>

// Every std::int32_t: the week year [-5,884,323, 5,874,898], week [1, 53] and day [1, 7].
void SdnToIsoWeek(std::int32_t sdn, std::int32_t* year, std::int32_t* week, std::int32_t* day);

// The serial day number of a week date, or 0 for a refused one: week outside [1, the
// weeks of that year], day outside [1, 7], or a day outside the std::int32_t serial
// day numbers (years -5,884,323 and 5,874,898 are partly outside).
std::int32_t IsoWeekToSdn(std::int32_t year, std::int32_t week, std::int32_t day);

// The ISO week line, "2003-W24-6"; a year outside 0 to 9999 carries its sign and
// as many digits as it needs, "-0044-W11-5", "+10000-W01-1". Every std::int32_t.
std::string iso_week_report_text(std::int32_t sdn);
