#include "calendars/persian.h"

#include "calendars/astronomy.h"
#include "calendars/line_text.h"
#include "calendars/no_date.h"
#include "dates/civil.h"

#include <cmath>

const char* const PersianMonthName[13] = {
    "",     "Farvardin", "Ordibehesht", "Khordad", "Tir",    "Mordad", "Shahrivar",
    "Mehr", "Aban",      "Azar",        "Dey",     "Bahman", "Esfand",
};

namespace {

// The Persian year begins in March of the Gregorian year 621 later.
constexpr std::int64_t year_offset = 621;
constexpr std::int32_t first_year = first_astronomical_year - year_offset;   // 379
constexpr std::int32_t last_year = last_astronomical_year - year_offset - 1; // 2178
// Iran's standard meridian, 52.5 degrees east: 3 1/2 hours ahead of UT.
constexpr double tehran_offset_days = 3.5 / 24;
constexpr std::int32_t months_per_year = 12;
constexpr std::int32_t long_months = 6; // of 31 days, then 30
constexpr std::int32_t long_month_days = 31;
constexpr std::int32_t short_month_days = 30;

// 1 Farvardin of `year` [379, 2179]. The civil day at 52.5 E that holds the
// equinox begins the year when the equinox comes before its noon: the day whose
// noon is the first noon after the equinox. A serial day number counts from noon,
// so that day is the floor of the equinox's local Julian Date, plus one.
std::int64_t new_year(std::int64_t year) {
    const double local = march_equinox(year + year_offset) + tehran_offset_days;
    return static_cast<std::int64_t>(std::floor(local)) + 1;
}

std::int32_t days_before_month(std::int32_t month) {
    return month <= long_months
               ? long_month_days * (month - 1)
               : long_month_days * long_months + short_month_days * (month - 1 - long_months);
}

} // namespace

std::int32_t persian_first_sdn() {
    return static_cast<std::int32_t>(new_year(first_year));
}

std::int32_t persian_last_sdn() {
    return static_cast<std::int32_t>(new_year(last_year + 1) - 1);
}

void SdnToPersian(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    const std::int64_t gregorian_year = civil_from_sdn(sdn).year;
    std::int64_t y = gregorian_year - year_offset; // the year that begins in that March
    if (y < first_year || y > last_year + 1) {
        zero_date(year, month, day);
        return;
    }
    std::int64_t start = new_year(y);
    if (sdn < start) {
        --y;
        start = new_year(y);
    }
    if (y < first_year || y > last_year) {
        zero_date(year, month, day);
        return;
    }
    const auto day_of_year = static_cast<std::int32_t>(sdn - start); // [0, 365]
    std::int32_t m = day_of_year < long_month_days * long_months
                         ? day_of_year / long_month_days + 1
                         : (day_of_year - long_month_days * long_months) / short_month_days +
                               long_months + 1; // [1, 12]
    *year = static_cast<std::int32_t>(y);
    *month = m;
    *day = day_of_year - days_before_month(m) + 1; // [1, 31]
}

std::int32_t PersianToSdn(std::int32_t year, std::int32_t month, std::int32_t day) {
    if (year < first_year || year > last_year || month < 1 || month > months_per_year || day < 1) {
        return 0;
    }
    const std::int64_t start = new_year(year);
    const std::int64_t length = month < months_per_year
                                    ? (month <= long_months ? long_month_days : short_month_days)
                                    : new_year(year + 1) - start - days_before_month(month);
    if (day > length) {
        return 0;
    }
    return static_cast<std::int32_t>(start + days_before_month(month) + day - 1);
}

std::optional<std::string> persian_report_text(std::int32_t sdn) {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    SdnToPersian(sdn, &year, &month, &day);
    if (year == 0) {
        return std::nullopt;
    }
    return line_text("%s %i, AP %i", PersianMonthName[month], day, year);
}
