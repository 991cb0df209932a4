/*
 * Converts serial day numbers to and from the tabular Islamic calendar, using closed formulas for
 * the days before a year and before a month. The backward conversion estimates the year from the
 * mean length and corrects it against days_before_year, the same function the forward conversion
 * adds up, so the two agree on leap years. Year 0 stands for no date and yields no report text.
 */
#include "calendars/islamic.h"

#include "calendars/line_text.h"
#include "calendars/no_date.h"

#include <algorithm>
#include <cstdint>

const char* const IslamicMonthName[13] = {
    "",      "Muharram", "Safar",   "Rabi' I", "Rabi' II",     "Jumada I",     "Jumada II",
    "Rajab", "Sha'ban",  "Ramadan", "Shawwal", "Dhu al-Qa'da", "Dhu al-Hijja",
};

namespace {

constexpr std::int64_t epoch_sdn = 1'948'440; // 1 Muharram AH 1
constexpr std::int64_t common_year_days = 354;
constexpr std::int64_t cycle_years = 30;
constexpr std::int64_t leap_years_per_cycle = 11;
constexpr std::int64_t cycle_days = cycle_years * common_year_days + leap_years_per_cycle; // 10,631
// Year y is a leap year when (11 y + 14) mod 30 < 11; the leap days before year y
// are (11 y + 3) / 30.
constexpr std::int64_t leap_phase = 3;
constexpr std::int32_t months_per_year = 12;
constexpr std::int32_t last_year = 6'054'563; // holds the largest serial day number
// A pair of months, 30 and 29 days, spans 59: month m begins on day
// 29 (m - 1) + m / 2 of its year, counted from 0.
constexpr std::int64_t days_per_month_pair = 59;
constexpr std::int64_t short_month_days = 29;

// Year 2 is the first leap year: 354 days precede it and 708 + 36 / 30 = 709 precede year 3, a
// length of 355.
std::int64_t days_before_year(std::int64_t year) {
    return common_year_days * (year - 1) + (leap_years_per_cycle * year + leap_phase) / cycle_years;
}

std::int64_t days_before_month(std::int64_t month) {
    return short_month_days * (month - 1) + month / 2;
}

// The leap day closes the year, so month 12 is measured up to the next year's start; the month
// formula alone would give it 354 - 325 = 29 days every time.
std::int64_t month_length(std::int64_t year, std::int64_t month) {
    return month == months_per_year ? days_before_year(year + 1) - days_before_year(year) -
                                          days_before_month(months_per_year)
                                    : days_before_month(month + 1) - days_before_month(month);
}

} // namespace

void SdnToIslamic(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    if (sdn < epoch_sdn) {
        zero_date(year, month, day);
        return;
    }
    const std::int64_t days = sdn - epoch_sdn; // [0, 2^31)
    // The mean year gives the year to within one either way.
    std::int64_t y = cycle_years * days / cycle_days + 1; // [1, 6054563]
    // Day 354 is estimated as 10,620 / 10,631 + 1 = year 1, but year 2 begins on day 354, so the
    // year steps up. Afterwards the day lies within year y, which the month step relies on.
    while (days_before_year(y + 1) <= days) {
        ++y;
    }
    while (days_before_year(y) > days) {
        --y;
    }
    const std::int64_t day_of_year = days - days_before_year(y); // [0, 354]
    // Day of year 29 gives 58 / 59 + 1 = month 1, and day 30 gives month 2. The cap serves the
    // leap day: 708 / 59 + 1 = 13 becomes month 12, day 30.
    const std::int64_t m =
        std::min<std::int64_t>(months_per_year, 2 * day_of_year / days_per_month_pair + 1);
    *year = static_cast<std::int32_t>(y);                                     // [1, 6054563]
    *month = static_cast<std::int32_t>(m);                                    // [1, 12]
    *day = static_cast<std::int32_t>(day_of_year - days_before_month(m) + 1); // [1, 30]
}

std::int32_t IslamicToSdn(std::int32_t year, std::int32_t month, std::int32_t day) {
    // The month is checked before month_length uses it, since that formula holds for months 1 to
    // 12 only.
    if (year < 1 || year > last_year || month < 1 || month > months_per_year || day < 1 ||
        day > month_length(year, month)) {
        return 0;
    }
    const std::int64_t sdn =
        epoch_sdn + days_before_year(year) + days_before_month(month) + day - 1;
    // The last accepted year runs past the 32-bit range, so its late days are refused here.
    return sdn > INT32_MAX ? 0 : static_cast<std::int32_t>(sdn);
}

std::optional<std::string> islamic_report_text(std::int32_t sdn) {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    SdnToIslamic(sdn, &year, &month, &day);
    if (year == 0) {
        return std::nullopt;
    }
    return line_text("%s %i, AH %i", IslamicMonthName[month], day, year);
}
