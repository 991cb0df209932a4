// The Persian (Solar Hijri) calendar by its astronomical rule: the year begins
// on the day of the March equinox when the equinox falls before noon at 52.5
// degrees east (Iran's standard meridian, UT + 3:30), else on the next day. Six
// months of 31 days, five of 30, and Esfand of 29, of 30 in a year of 366 days.
// Year AP 1 began in March 622. The astronomy is that of module `astronomy`, so
// the conversions keep to the years whose equinoxes fall in its Gregorian years:
// AP 379 (beginning in March 1000) to AP 2178 (ending in March 2800). For the
// years 1925 to 2088, where Iran has kept the rule, it gives the official dates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Indexed by month [1, 12]; entry 0 is "".
extern const char* const PersianMonthName[13];

// The first and last serial day numbers the conversions accept: 1 Farvardin AP 379
// and the last day of AP 2178.
std::int32_t persian_first_sdn();
std::int32_t persian_last_sdn();

// Every std::int32_t: within the range above the year [379, 2178], month [1, 12]
// and day [1, 31]; outside it, no date: 0, 0, 0.
void SdnToPersian(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day);

// The serial day number of a date of the years AP 379 to 2178, or 0 for a refused
// date: year outside them, month outside [1, 12], day outside its month.
std::int32_t PersianToSdn(std::int32_t year, std::int32_t month, std::int32_t day);

// The Persian line, "Khordad 24, AP 1382"; nullopt outside the range, where the
// report leaves the line out.
std::optional<std::string> persian_report_text(std::int32_t sdn);
