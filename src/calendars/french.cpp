#include "calendars/french.h"

#include "calendars/line_text.h"
#include "calendars/no_date.h"
#include "dates/cal.h"

namespace {

constexpr std::int32_t first_sdn = 2375840;      // 1 Vendemiaire of year 1, 22 September 1792
constexpr std::int32_t day_count_base = 2375474; // day 0 of the count, one year before year 1
// The conversions count quarter days: a mean year of 365.25 days is 1,461 of them.
constexpr std::uint32_t quarters_per_day = 4;
constexpr std::uint32_t quarters_per_year = 1461;
constexpr std::uint32_t days_in_month = 30;
constexpr std::int32_t last_year_back = 14; // the backward conversion stops here
constexpr std::int32_t months_in_year = 13; // twelve months and "Extra"

} // namespace

void SdnToFrench(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    if (sdn < first_sdn) {
        zero_date(year, month, day);
        return;
    }
    // Quarter days since the base, less one quarter so that the leap day lands at the
    // end of every year with year mod 4 == 3. Unsigned: the product leaves the signed
    // range above serial day number 539,246,386.
    const std::uint32_t quarters = quarters_per_day * (static_cast<std::uint32_t>(sdn) -
                                                       static_cast<std::uint32_t>(day_count_base)) -
                                   1; // [1463, 4294967295]
    const std::uint32_t day_of_year = quarters % quarters_per_year / quarters_per_day; // [0, 365]
    *year = static_cast<std::int32_t>(quarters / quarters_per_year);     // [1, 2939745]
    *month = static_cast<std::int32_t>(day_of_year / days_in_month + 1); // [1, 13]
    *day = static_cast<std::int32_t>(day_of_year % days_in_month + 1);   // [1, 30]
}

std::int32_t FrenchToSdn(std::int32_t year, std::int32_t month, std::int32_t day) {
    if (year < 1 || year > last_year_back || month < 1 || month > months_in_year || day < 1 ||
        day > static_cast<std::int32_t>(days_in_month)) {
        return 0;
    }
    const std::int32_t days_before_year =
        static_cast<std::int32_t>(quarters_per_year) * year /
        static_cast<std::int32_t>(quarters_per_day); // [365, 5113]
    const std::int32_t days_before_month =
        static_cast<std::int32_t>(days_in_month) * (month - 1); // [0, 360]
    return days_before_year + days_before_month + day + day_count_base;
}

std::optional<std::string> french_report_text(std::int32_t sdn) {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    SdnToFrench(sdn, &year, &month, &day);
    if (year == 0) {
        return std::nullopt;
    }
    return line_text("%s, %s %i, %i", FrenchWeekDays[french_dow(day)], FrenchMonthName[month], day,
                     year);
}
