// The Chinese lunisolar calendar by its present rules: days are reckoned at 120
// degrees east (UT + 8); a month begins on the day of a new moon; the month that
// holds the winter solstice (the Sun at 270 degrees) is month 11; when thirteen
// months begin from one month 11 to the next, the first of them that holds no
// principal term (the Sun at a multiple of 30 degrees) is a leap month, and takes
// the number of the month before it. The year begins with month 1 and is named by
// its place in the cycle of sixty: a heavenly stem, an earthly branch and the
// branch's animal. The astronomy is that of module `astronomy`: the conversions
// keep to the Chinese years 1000 to 2799, each numbered by the Gregorian year in
// which it begins, applying today's rules to the past as well.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Indexed by stem [0, 9], branch [0, 11] (also the animal's index).
extern const char* const ChineseStemName[10];
extern const char* const ChineseBranchName[12];
extern const char* const ChineseAnimalName[12];

struct ChineseDate {
    std::int32_t year;  // the Gregorian year the Chinese year begins in; 0 for no date
    std::int32_t month; // [1, 12]
    bool leap;          // a leap month, following the month of the same number
    std::int32_t day;   // [1, 30]
};

// The first and last serial day numbers the conversions accept: New Year's day of
// 1000 and the day before New Year's day of 2800.
std::int32_t chinese_first_sdn();
std::int32_t chinese_last_sdn();

// Every std::int32_t: within the range the date; outside it, year, month and day 0.
ChineseDate SdnToChinese(std::int32_t sdn);

// The serial day number of a date of the years 1000 to 2799, or 0 for a refused
// date: year outside them, a month the year does not have (a leap month included),
// day outside its month.
std::int32_t ChineseToSdn(const ChineseDate& date);

// The place [1, 60] of a year in the cycle of sixty: 1 for jia-zi (1984, 2044).
// Domain: every std::int32_t.
std::int32_t chinese_cycle_year(std::int32_t year);

// The Chinese line, "Gui-Wei (Goat) year, month 5, day 15", "leap month 2" in a leap
// month; nullopt outside the range, where the report leaves the line out.
std::optional<std::string> chinese_report_text(std::int32_t sdn);
