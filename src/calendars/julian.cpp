#include "calendars/julian.h"

#include "calendars/line_text.h"
#include "calendars/no_date.h"
#include "dates/cal.h"
#include "dates/jdn_l.h"

namespace {

// The days are counted internally from 1 March 4801 BC, so that the leap day closes
// an internal year: the internal year of a date is its year + 4,800 (AD) or + 4,801 (BC).
constexpr std::int32_t sdn_offset = 32'083; // internal days before serial day number 0
constexpr std::int32_t internal_years_ad = 4'800;
// Years are counted in quarter days: a year is 365 1/4 days.
constexpr std::int32_t quarters_per_day = 4;
constexpr std::int32_t quarters_per_year = 1'461;
// Months in fifths of a day: March to July, and again August to December, have
// 31 + 30 + 31 + 30 + 31 = 153 days, 30 3/5 days a month.
constexpr std::int32_t fifths_per_day = 5;
constexpr std::int32_t fifths_per_month = 153;
// Puts the month boundaries of fifths / fifths_per_month on the first days of the months.
constexpr std::int32_t month_rounding = 2;
// The internal year begins with March; its months 10 and 11 are January and February.
constexpr std::int32_t march_month = 3;
constexpr std::int32_t months_march_to_december = 10;
constexpr std::int32_t months_per_year = 12;
constexpr std::int32_t days_per_month_max = 31;

constexpr std::int32_t first_year = -4'713;
constexpr std::int32_t last_year = 1'465'072;
// 4 * last_sdn + quarter_offset is the largest value a signed 32-bit integer holds.
constexpr std::int32_t last_sdn = 536'838'829;
constexpr std::int32_t quarter_offset = quarters_per_day * sdn_offset - 1; // 128,331
static_assert(std::int64_t{quarters_per_day} * last_sdn + quarter_offset == INT32_MAX,
              "the quarters of the last day are the largest 32-bit value");

} // namespace

void SdnToJulian(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    if (sdn <= 0 || sdn > last_sdn) {
        zero_date(year, month, day);
        return;
    }
    const std::int32_t quarters = quarters_per_day * sdn + quarter_offset; // [128335, 2^31 - 1]
    std::int32_t y = quarters / quarters_per_year;                         // [87, 1469872]
    const std::int32_t day_of_year = quarters % quarters_per_year / quarters_per_day; // [0, 365]
    const std::int32_t fifths = fifths_per_day * day_of_year + month_rounding;        // [2, 1827]
    std::int32_t m = fifths / fifths_per_month;                                       // [0, 11]
    *day = fifths % fifths_per_month / fifths_per_day + 1;                            // [1, 31]
    if (m < months_march_to_december) {
        m += march_month; // [3, 12]
    } else {
        ++y;
        m -= months_march_to_december - 1; // [1, 2]
    }
    y -= internal_years_ad; // [-4712, 1465072]
    if (y <= 0) {
        --y; // no year 0
    }
    *year = y;
    *month = m;
}

std::int32_t JulianToSdn(std::int32_t year, std::int32_t month, std::int32_t day) {
    if (year == 0 || year < first_year || year > last_year || month < 1 ||
        month > months_per_year || day < 1 || day > days_per_month_max) {
        return 0;
    }
    if (year == first_year && month == 1 && day == 1) {
        return 0; // would be serial day number 0, which stands for "no date"
    }
    // The Julian count of the day numbers, exact for every date taken here.
    return ymd_to_jdnl(year, month, day, jdnl_julian);
}

std::string julian_report_text(std::int32_t sdn) {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    SdnToJulian(sdn, &year, &month, &day);
    const char* name = month >= 1 && month <= months_per_year ? gregorian_months[month - 1] : "";
    return line_text("%s %i, %i", name, day, year);
}
