#include "dates/jdn_l.h"

#include <cstdint>

namespace {

// The changeover of September 1752: the last Julian date as day + 100 * month +
// 10000 * year, and the number of that day.
constexpr std::int32_t last_julian_date = 17520902;
constexpr std::int32_t last_julian_number = 2361221;

// The Gregorian count's largest term is 1461 days for every four March-based
// years from 4801 BC: its exact domain (jdn_l.h) ends with the last year for
// which that term fits 32 bits.
constexpr std::int64_t last_exact_gregorian_year = 1'465'072;
constexpr std::int64_t days_in_4_julian_years = 1461;
constexpr std::int64_t years_4801_bc_to_1_bc = 4800;
static_assert(days_in_4_julian_years * (last_exact_gregorian_year + years_4801_bc_to_1_bc) <=
                      INT32_MAX &&
                  days_in_4_julian_years * (last_exact_gregorian_year + 1 + years_4801_bc_to_1_bc) >
                      INT32_MAX,
              "the Gregorian count fits 32 bits up to the last exact year");

std::int32_t selector_for_date(std::int32_t year, std::int32_t month, std::int32_t day,
                               std::int32_t selector) {
    if (selector >= 0) {
        return selector;
    }
    // Formed in 32 bits, wrapping as unsigned outside the years +-214,748.
    const auto date = static_cast<std::int32_t>(static_cast<std::uint32_t>(day) +
                                                100u * static_cast<std::uint32_t>(month) +
                                                10000u * static_cast<std::uint32_t>(year));
    return date <= last_julian_date ? jdnl_julian : jdnl_gregorian;
}

std::int32_t selector_for_number(std::int32_t number, std::int32_t selector) {
    if (selector >= 0) {
        return selector;
    }
    return number <= last_julian_number ? jdnl_julian : jdnl_gregorian;
}

} // namespace

std::int32_t ymd_to_jdnl(std::int32_t year, std::int32_t month, std::int32_t day,
                         std::int32_t selector) {
    selector = selector_for_date(year, month, day, selector);
    if (year < 0) {
        ++year; // astronomical: 0 is 1 BC
    }
    if (selector != jdnl_gregorian) {
        // March-based years from 5001 BC: 1461 days in four years, 275 / 9 the
        // days per month.
        return 367 * year - 7 * (year + 5001 + (month - 9) / 7) / 4 + 275 * month / 9 + day +
               1729777;
    }
    const std::int32_t a = (month - 14) / 12; // -1 for January and February, else 0
    // Years from 4801 BC beginning on 1 March: 1461 days in four years, 367 / 12 the
    // days per month, and 3 days dropped in every 400 years.
    return day - 32075 + 1461 * (year + 4800 + a) / 4 + 367 * (month - 2 - 12 * a) / 12 -
           3 * ((year + 4900 + a) / 100) / 4;
}

void jdnl_to_ymd(std::int32_t number, std::int32_t* year, std::int32_t* month, std::int32_t* day,
                 std::int32_t selector) {
    selector = selector_for_number(number, selector);
    // Days from 1 March 4801 BC, and the days in a 400-year cycle of the calendar
    // (Julian cycles counted as 146,100 days, four centuries of 36,525).
    const bool is_julian = selector != jdnl_gregorian;
    std::int32_t l = number + (is_julian ? 68607 : 68569);
    const std::int32_t c = is_julian ? 146100 : 146097;
    const std::int32_t n = 4 * l / c;                // 400-year cycles
    l -= (c * n + 3) / 4;                            // [0, 146,096]: day of the cycle
    const std::int32_t i = 4000 * (l + 1) / 1461001; // year of the cycle [0, 399]
    l = l - 1461 * i / 4 + 31;                       // [31, 396]: day of the March year
    const std::int32_t j = 80 * l / 2447;            // [1, 12]: month counted from March
    *day = l - 2447 * j / 80;                        // [1, 31]
    l = j / 11;                                      // 1 for January and February
    *month = j + 2 - 12 * l;                         // [1, 12]
    *year = 100 * (n - 49) + i + l;
    if (*year <= 0) {
        --*year; // historical: no year 0
    }
}
