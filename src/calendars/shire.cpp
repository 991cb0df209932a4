#include "calendars/shire.h"

#include "calendars/line_text.h"

#include "dates/jdn_l.h"
#include "dates/scaldate.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

const char* const shire_days_archaic[8] = {
    "", "Sterrendei", "Sunnendei", "Monendei", "Trewesdei", "Hevenesdei", "Meresdei", "Highdei",
};

const char* const shire_days_modern[8] = {
    "", "Sterday", "Sunday", "Monday", "Trewsday", "Hevensday", "Mersday", "Highday",
};

const char* const shire_months[13] = {
    "",           "Afteryule", "Solmath",  "Rethe",       "Astron",   "Thrimidge", "Forelithe",
    "Afterlithe", "Wedmath",   "Halimath", "Winterfilth", "Blotmath", "Foreyule",
};

const char* const shire_holidays[7] = {
    " ", "2 Yule", "1 Lithe", "Midyear's day", "Overlithe", "2 Lithe", "1 Yule",
};

namespace {

// Day counts run in unsigned 32-bit arithmetic; the ranges noted are those of the
// domain.
constexpr std::uint32_t days_per_year = 365;
constexpr std::uint32_t years_per_leap = 4;
constexpr std::uint32_t years_per_century = 100;
constexpr std::uint32_t years_per_era = 400;
constexpr std::uint32_t days_per_4_years = years_per_leap * days_per_year + 1; // 1,461
// A century of an era but the last: its hundredth year is common. 36,524 days.
constexpr std::uint32_t days_per_century = 25 * days_per_4_years - 1;
constexpr std::uint32_t days_per_era = 4 * days_per_century + 1; // 146,097
constexpr std::uint32_t last_century_of_era = years_per_era / years_per_century - 1;
constexpr std::uint32_t last_year_of_run = years_per_leap - 1;

// Day 1 of the Shire day count is 2 Yule of Shire year 1.
constexpr std::uint32_t shire_count_offset = 274269; // day count = sdn + offset

// The serial day number of day `yday` (0 for 1 January) of a historical year.
std::uint32_t gregorian_sdn(std::int32_t year, std::int32_t yday) {
    return static_cast<std::uint32_t>(ymd_to_jdnl(year, 1, 1, jdnl_gregorian)) +
           static_cast<std::uint32_t>(yday); // [38, 536827985]
}

// A Shire year's segments in calendar order. The weekday of a day is its place among the
// days of the year that belong to the week, so the segments outside it shift the rest.
struct YearSegment {
    std::uint32_t days;
    bool leap_only;
    bool in_week;
    std::int32_t first_month; // 0 for a holiday
    std::int32_t holiday;     // 0 for a run of months
};

constexpr std::uint32_t days_per_month = 30;
constexpr std::uint32_t days_per_half_year = 6 * days_per_month;
constexpr std::uint32_t days_per_week = 7;

constexpr YearSegment year_segments[] = {
    {1, false, true, 0, 1},                  // 2 Yule
    {days_per_half_year, false, true, 1, 0}, // Afteryule .. Forelithe
    {1, false, true, 0, 2},                  // 1 Lithe
    {1, false, false, 0, 3},                 // Midyear's day
    {1, true, false, 0, 4},                  // Overlithe
    {1, false, true, 0, 5},                  // 2 Lithe
    {days_per_half_year, false, true, 7, 0}, // Afterlithe .. Foreyule
    {1, false, true, 0, 6},                  // 1 Yule
};

struct ShireYearDay {
    std::uint32_t year;     // [752, 1470537]
    std::uint32_t position; // [0, 365], 0 for 2 Yule
};

// Splits a Shire day count (day 1 = 2 Yule of year 1) into its year and the position in
// that year, by eras, centuries, four-year runs and years. The last century of an era
// and the last year of a four-year run are one day longer; the clamps keep their last
// day inside them.
ShireYearDay split_shire_count(std::uint32_t count) {
    const std::uint32_t days = count - 1;                               // [274306, 537102253]
    const std::uint32_t eras = days / days_per_era;                     // [1, 3676]
    const std::uint32_t day_of_era = days % days_per_era;               // [0, 146096]
    const std::uint32_t centuries_full = day_of_era / days_per_century; // [0, 4]
    const std::uint32_t centuries = std::min(centuries_full, last_century_of_era);  // [0, 3]
    const std::uint32_t day_of_century = day_of_era - centuries * days_per_century; // [0, 36524]
    const std::uint32_t runs = day_of_century / days_per_4_years;                   // [0, 24]
    const std::uint32_t day_of_run = day_of_century % days_per_4_years;             // [0, 1460]
    const std::uint32_t years_full = day_of_run / days_per_year;                    // [0, 4]
    const std::uint32_t years = std::min(years_full, last_year_of_run);             // [0, 3]
    return {eras * years_per_era + centuries * years_per_century + runs * years_per_leap + years +
                1,
            day_of_run - years * days_per_year};
}

} // namespace

shire_tm* shire_date(std::int32_t year, std::int32_t /*month*/, std::int32_t /*day*/,
                     std::int32_t yday) {
    static shire_tm shire_tm1;
    static shire_tm* my_shire_tm;
    my_shire_tm = &shire_tm1;

    const ShireYearDay date = split_shire_count(gregorian_sdn(year, yday) + shire_count_offset);
    const bool leap = isleap(date.year);
    std::uint32_t offset = date.position; // [0, 365], then the offset within its segment
    std::uint32_t outside_week = 0;       // [0, 2], days before it that have no weekday
    // The last segment takes whatever remains, so the search cannot leave the table.
    const YearSegment* segment = year_segments;
    for (;; ++segment) {
        const std::uint32_t length = segment->leap_only && !leap ? 0 : segment->days;
        if (offset < length || segment + 1 == std::end(year_segments)) {
            break;
        }
        offset -= length;
        if (!segment->in_week) {
            outside_week += length;
        }
    }

    my_shire_tm->year = static_cast<std::int32_t>(date.year);
    my_shire_tm->yday = static_cast<std::int32_t>(date.position + 1);
    my_shire_tm->holiday = segment->holiday;
    my_shire_tm->month =
        segment->holiday == 0
            ? segment->first_month + static_cast<std::int32_t>(offset / days_per_month)
            : 0; // [0, 12]
    my_shire_tm->day = segment->holiday == 0
                           ? static_cast<std::int32_t>(offset % days_per_month + 1)
                           : 0; // [0, 30]
    my_shire_tm->weekday =
        segment->in_week
            ? static_cast<std::int32_t>((date.position - outside_week) % days_per_week + 1)
            : 0; // [0, 7]
    return my_shire_tm;
}

std::string shire_report_text(std::int32_t year, std::int32_t month, std::int32_t day,
                              std::int32_t yday) {
    const shire_tm* date = shire_date(year, month, day, yday);
    if (date->holiday == 0) {
        return line_text("%s %i %s %i", shire_days_archaic[date->weekday], date->day,
                         shire_months[date->month], date->year);
    }
    // A holiday outside the week has no weekday to name.
    return line_text("%s%s%s %i", shire_days_archaic[date->weekday], date->weekday != 0 ? " " : "",
                     shire_holidays[date->holiday], date->year);
}
