#include "dates/scaldate.h"

#include <cstdint>

namespace {

constexpr std::uint32_t days_in_common_year = 365;
constexpr std::uint32_t days_in_400_years = 146097;
constexpr std::int64_t years_in_cycle = 400;

// Days before `month` [1, 12] if February had 30 days: [0, 336]. The line through
// (1, 0) and (12, 336) with slope 30.57 rounds down to every month's start.
std::uint32_t months_to_days(std::uint32_t month) {
    return (3057 * month - 3007) / 100;
}

// Days in the years 1 to `year`.
constexpr std::uint32_t years_to_days(std::uint32_t year) {
    return year * days_in_common_year + year / 4 - year / 100 + year / 400;
}

// The domain's last year (scaldate.h): its year-end's count is the last to fit
// a signed 32-bit number.
constexpr std::uint32_t last_year = 5'879'610;
static_assert(years_to_days(last_year) == 2'147'483'455 && years_to_days(last_year) <= INT32_MAX &&
                  years_to_days(last_year + 1) > INT32_MAX,
              "the counts of the domain fit 32 bits");

} // namespace

std::int32_t isleap(std::uint32_t year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

std::int32_t days_in_month(std::uint32_t year, std::uint32_t month) {
    constexpr std::int32_t common_lengths[months_in_year] = {31, 28, 31, 30, 31, 30,
                                                             31, 31, 30, 31, 30, 31};
    return common_lengths[month - 1] +
           (month == static_cast<std::uint32_t>(february) && isleap(year) ? 1 : 0);
}

std::int32_t ymd_to_scalar(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
    std::uint32_t count = day + months_to_days(month); // [1, 367]
    if (month > 2) {
        // Take February back from 30 days to 29 or 28.
        count -= isleap(year) ? 1 : 2;
    }
    return static_cast<std::int32_t>(count + years_to_days(year - 1));
}

void scalar_to_ymd(std::int32_t scalar, std::uint32_t* year, std::uint32_t* month,
                   std::uint32_t* day) {
    // The estimate of the years before the count never overshoots, since 400 years
    // hold 146,097 days; formed in 64 bits, 400 times the count cannot overflow.
    auto n = static_cast<std::uint32_t>(std::int64_t{scalar} * years_in_cycle /
                                        days_in_400_years); // [0, 5879609]
    while (static_cast<std::int32_t>(years_to_days(n)) < scalar) {
        ++n;
    } // [1, 5879610]
    *year = n;
    std::uint32_t d = scalar - years_to_days(n - 1); // day of the year [1, 366]
    constexpr std::uint32_t last_of_february_common = 59;
    constexpr std::uint32_t last_of_february_leap = 60;
    if (d > last_of_february_common) {
        // Back onto the 30-day-February scale of months_to_days, keeping 29 February
        // of a leap year as day 60.
        d += 2;
        if (isleap(n)) {
            d -= d > last_of_february_leap + 2 ? 1 : 2;
        }
    }                                  // [1, 368]
    *month = (100 * d + 3007) / 3057;  // [1, 12]
    *day = d - months_to_days(*month); // [1, 31]
}

std::uint32_t same_calendar_year(std::int32_t year) {
    if (year >= 1) {
        return static_cast<std::uint32_t>(year);
    }
    const std::int64_t astronomical = year < 0 ? std::int64_t{year} + 1 : 0; // <= 0
    const std::int64_t cycles = (1 - astronomical + years_in_cycle - 1) / years_in_cycle;
    return static_cast<std::uint32_t>(astronomical + cycles * years_in_cycle); // [1, 400]
}
