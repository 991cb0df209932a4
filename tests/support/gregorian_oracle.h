// Month lengths of the proleptic Gregorian calendar, written out here apart from
// the program's tables and leap rule so that tests hold the program against them.
#pragma once

#include <cstdint>

namespace tevo_test {

// Days of `month` [1, 12] in a common year, or in a leap year when `leap`. The
// Julian calendar has the same months; only its leap rule differs.
constexpr std::int32_t month_length(std::int32_t month, bool leap) {
    constexpr std::int32_t common[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return common[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Historical numbering has no year 0 and counts 1 BC as -1; astronomical numbering
// calls it 0, as the leap rules want.
constexpr std::int64_t astronomical_year(std::int64_t historical) {
    return historical < 0 ? historical + 1 : historical;
}

// Astronomical numbering: year 0 is 1 BC, a leap year like 400.
constexpr bool gregorian_leap(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr std::int32_t gregorian_month_length(std::int64_t year, std::int32_t month) {
    return month_length(month, gregorian_leap(year));
}

static_assert(gregorian_leap(2000) && gregorian_leap(2004) && gregorian_leap(0) &&
              gregorian_leap(-4) && !gregorian_leap(1900) && !gregorian_leap(2003) &&
              !gregorian_leap(-100));
static_assert(gregorian_month_length(2004, 2) == 29 && gregorian_month_length(1900, 2) == 28 &&
              gregorian_month_length(2003, 4) == 30 && gregorian_month_length(2003, 12) == 31);

} // namespace tevo_test
