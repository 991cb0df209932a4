// The Shire reckoning: a year of twelve 30-day months with holidays between them,
// in order 2 Yule; Afteryule .. Forelithe (months 1-6); 1 Lithe; Midyear's day;
// Overlithe (leap years only); 2 Lithe; Afterlithe .. Foreyule (months 7-12); 1 Yule.
// A Shire year has 366 days when its number is a leap year by the Gregorian rule.
// The week of seven days starts afresh on 2 Yule every year; Midyear's day and Overlithe
// belong to no weekday. Shire year 7467 began on 23 December 2002.
#pragma once

#include <cstdint>
#include <string>

struct shire_tm {
    std::int32_t month;   // 1..12; 0 on a holiday
    std::int32_t year;    // Shire year number
    std::int32_t day;     // 1..30; 0 on a holiday
    std::int32_t weekday; // 1..7, 1 on 2 Yule; 0 on Midyear's day and Overlithe
    std::int32_t yday;    // day of the Shire year, 1 for 2 Yule
    std::int32_t holiday; // 0 on an ordinary day, else the index into shire_holidays
};

// Indexed by weekday 1..7; entry 0 "". The report prints the archaic names.
extern const char* const shire_days_archaic[8];
extern const char* const shire_days_modern[8];
// Indexed by month 1..12; entry 0 "".
extern const char* const shire_months[13];
// Indexed by shire_tm::holiday 1..6; entry 0 a blank that is never printed.
extern const char* const shire_holidays[7];

// The Shire date of a day given by its Gregorian year and its day of that year `yday`,
// counted from 0 for 1 January. Years are historical (-1 is 1 BC; years before 1 are
// proleptic Gregorian). Domain: years -4713 to 1,465,072 except 0, and yday 0 up to the
// length of the year less one. `month` and `day` have no effect. Returns the address of
// one static record that every call overwrites: not reentrant.
shire_tm* shire_date(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t yday);

// The calendar report's value: "Monendei 9 Afteryule 7467", "Highdei 1 Lithe 7467",
// "Midyear's day 7467". Arguments and domain as shire_date.
std::string shire_report_text(std::int32_t year, std::int32_t month, std::int32_t day,
                              std::int32_t yday);
