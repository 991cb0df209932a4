#include "calendars/iso_week.h"

#include "calendars/line_text.h"
#include "dates/civil.h"

namespace {

constexpr std::int32_t days_per_week = 7;
constexpr std::int32_t thursday_from_monday = 3;
// 4 January is always in week 1, 28 December always in the last week.
constexpr std::int32_t january_4 = 4;
constexpr std::int32_t december_28 = 28;
constexpr std::int32_t december = 12;
constexpr std::int32_t last_plain_year = 9'999; // four digits without a sign

std::int64_t week_1_monday(std::int64_t year) {
    const std::int64_t jan4 = sdn_from_civil(year, 1, january_4);
    return jan4 - monday_weekday(jan4);
}

std::int32_t weeks_in_year(std::int64_t year) {
    const std::int64_t dec28 = sdn_from_civil(year, december, december_28);
    return static_cast<std::int32_t>((dec28 - week_1_monday(year)) / days_per_week + 1); // [52, 53]
}

} // namespace

void SdnToIsoWeek(std::int32_t sdn, std::int32_t* year, std::int32_t* week, std::int32_t* day) {
    const std::int32_t weekday = monday_weekday(sdn); // [0, 6]
    // In 64 bits: the Monday of the lowest numbers' week lies below the 32-bit range.
    const std::int64_t monday = std::int64_t{sdn} - weekday;
    // The week belongs to the year of its Thursday.
    const std::int64_t y =
        civil_from_sdn(monday + thursday_from_monday).year; // [-5884323, 5874898]
    *year = static_cast<std::int32_t>(y);
    *week = static_cast<std::int32_t>((monday - week_1_monday(y)) / days_per_week + 1);
    *day = weekday + 1;
}

std::int32_t IsoWeekToSdn(std::int32_t year, std::int32_t week, std::int32_t day) {
    if (week < 1 || week > weeks_in_year(year) || day < 1 || day > days_per_week) {
        return 0;
    }
    const std::int64_t sdn =
        week_1_monday(year) + std::int64_t{days_per_week} * (week - 1) + day - 1;
    return sdn < INT32_MIN || sdn > INT32_MAX ? 0 : static_cast<std::int32_t>(sdn);
}

std::string iso_week_report_text(std::int32_t sdn) {
    std::int32_t year = 0;
    std::int32_t week = 0;
    std::int32_t day = 0;
    SdnToIsoWeek(sdn, &year, &week, &day);
    if (year >= 0 && year <= last_plain_year) {
        return line_text("%04i-W%02i-%i", year, week, day);
    }
    return line_text("%+05i-W%02i-%i", year, week, day);
}
