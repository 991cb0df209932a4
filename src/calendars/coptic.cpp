/*
 * Converts serial day numbers to and from two calendars that share one year layout and differ in
 * epoch and month names. The public functions only pick the epoch, name table and era label for
 * the shared helpers, and both directions take the leap rule from days_before_year. Year 0 stands
 * for no date, which the report text turns into nullopt.
 */
#include "calendars/coptic.h"

#include "calendars/line_text.h"
#include "calendars/no_date.h"

#include <cstdint>

const char* const CopticMonthName[14] = {
    "",         "Thout",    "Paopi",   "Hathor", "Koiak", "Tobi",   "Meshir",
    "Paremhat", "Parmouti", "Pashons", "Paoni",  "Epip",  "Mesori", "Nasie",
};

const char* const EthiopianMonthName[14] = {
    "",        "Meskerem", "Tikimt", "Hidar", "Tahsas", "Tir",    "Yekatit",
    "Megabit", "Miyazya",  "Ginbot", "Sene",  "Hamle",  "Nehase", "Pagume",
};

namespace {

constexpr std::int64_t coptic_epoch = 1'825'030;    // 1 Thout AM 1
// The epochs lie 100,809 days apart, exactly 69 leap cycles of 1,461 days, so from the later epoch
// on a day has the same month and day number in both calendars.
constexpr std::int64_t ethiopian_epoch = 1'724'221; // 1 Meskerem 1
constexpr std::int64_t days_per_month = 30;
constexpr std::int32_t months_per_year = 13; // the last of 5 or 6 days
constexpr std::int64_t days_per_4_years = 1'461;
constexpr std::int64_t days_per_year = 365;
// Year y holds a leap day when y mod 4 = 3: y / 4 of them precede year y + 1.
constexpr std::int64_t leap_cycle = 4;

// Year 3 is the first leap year: 730 days precede it and 365 * 3 + 4 / 4 = 1,096 precede year 4, a
// length of 366.
std::int64_t days_before_year(std::int64_t year) {
    return days_per_year * (year - 1) + year / leap_cycle;
}

void from_sdn(std::int64_t epoch, std::int32_t sdn, std::int32_t* year, std::int32_t* month,
              std::int32_t* day) {
    if (sdn < epoch) {
        zero_date(year, month, day);
        return;
    }
    const std::int64_t days = sdn - epoch; // [0, 2^31)
    // Quarter days: the leap day lands at the end of each year y with y mod 4 = 3.
    const std::int64_t y =
        (leap_cycle * days + days_per_4_years + 2) / days_per_4_years; // [1, 5874770]
    // Day 1,095, the last of year 3, gives 5,843 / 1,461 = 3 above, and day 1,096 gives 5,847 /
    // 1,461 = 4. Day of year 365 becomes month 13, day 6.
    const std::int64_t day_of_year = days - days_before_year(y);       // [0, 365]
    *year = static_cast<std::int32_t>(y);
    *month = static_cast<std::int32_t>(day_of_year / days_per_month + 1); // [1, 13]
    *day = static_cast<std::int32_t>(day_of_year % days_per_month + 1);   // [1, 30]
}

std::int32_t to_sdn(std::int64_t epoch, std::int32_t year, std::int32_t month, std::int32_t day) {
    // Widening the year first keeps year + 1 from overflowing at INT32_MAX. For a year below 1 the
    // length has no meaning, but the year test refuses the date before it is used.
    const std::int64_t last_month_days = days_before_year(std::int64_t{year} + 1) -
                                         days_before_year(year) -
                                         days_per_month * (months_per_year - 1); // [5, 6]
    if (year < 1 || month < 1 || month > months_per_year || day < 1 ||
        day > (month == months_per_year ? last_month_days : days_per_month)) {
        return 0;
    }
    const std::int64_t sdn =
        epoch + days_before_year(year) + days_per_month * (month - 1) + day - 1;
    // An accepted date never precedes the epoch, so 0 cannot be mistaken for a day number.
    return sdn > INT32_MAX ? 0 : static_cast<std::int32_t>(sdn);
}

std::optional<std::string> report_text(std::int64_t epoch, const char* const (&names)[14],
                                       const char* era, std::int32_t sdn) {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    from_sdn(epoch, sdn, &year, &month, &day);
    if (year == 0) {
        return std::nullopt;
    }
    return line_text("%s %i, %s %i", names[month], day, era, year);
}

} // namespace

void SdnToCoptic(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    from_sdn(coptic_epoch, sdn, year, month, day);
}

void SdnToEthiopian(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    from_sdn(ethiopian_epoch, sdn, year, month, day);
}

std::int32_t CopticToSdn(std::int32_t year, std::int32_t month, std::int32_t day) {
    return to_sdn(coptic_epoch, year, month, day);
}

std::int32_t EthiopianToSdn(std::int32_t year, std::int32_t month, std::int32_t day) {
    return to_sdn(ethiopian_epoch, year, month, day);
}

std::optional<std::string> coptic_report_text(std::int32_t sdn) {
    return report_text(coptic_epoch, CopticMonthName, "AM", sdn);
}

std::optional<std::string> ethiopian_report_text(std::int32_t sdn) {
    return report_text(ethiopian_epoch, EthiopianMonthName, "EC", sdn);
}
