#include "calendars/julian.h"

#include "dates/cal.h"

namespace {

// The days are counted internally from 1 March 4801 BC, so that the leap day closes
// an internal year: the internal year of a date is its year + 4,800 (AD) or + 4,801 (BC).
constexpr std::int32_t kSdnOffset = 32'083; // internal days before serial day number 0
constexpr std::int32_t kInternalYearsAD = 4'800;
constexpr std::int32_t kInternalYearsBC = 4'801;
// Years are counted in quarter days: a year is 365 1/4 days.
constexpr std::int32_t kQuartersPerDay = 4;
constexpr std::int32_t kQuartersPerYear = 1'461;
// Months in fifths of a day: March to July, and again August to December, have
// 31 + 30 + 31 + 30 + 31 = 153 days, 30 3/5 days a month.
constexpr std::int32_t kFifthsPerDay = 5;
constexpr std::int32_t kFifthsPerMonth = 153;
// Puts the month boundaries of fifths / kFifthsPerMonth on the first days of the months.
constexpr std::int32_t kMonthRounding = 2;
// The internal year begins with March; its months 10 and 11 are January and February.
constexpr std::int32_t kMarch = 3;
constexpr std::int32_t kMonthsMarchToDecember = 10;
constexpr std::int32_t kMonthsPerYear = 12;
constexpr std::int32_t kDaysPerMonthMax = 31;

constexpr std::int32_t kFirstYear = -4'713;
constexpr std::int32_t kLastYear = 1'465'072;
// 4 * kLastSdn + kQuarterOffset is the largest value a signed 32-bit integer holds.
constexpr std::int32_t kLastSdn = 536'838'829;
constexpr std::int32_t kQuarterOffset = kQuartersPerDay * kSdnOffset - 1; // 128,331

void zero_date(std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    *year = 0;
    *month = 0;
    *day = 0;
}

} // namespace

void SdnToJulian(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    if (sdn <= 0 || sdn > kLastSdn) {
        zero_date(year, month, day);
        return;
    }
    const std::int32_t quarters = kQuartersPerDay * sdn + kQuarterOffset; // [128335, 2^31 - 1]
    std::int32_t y = quarters / kQuartersPerYear;                         // [87, 1469872]
    const std::int32_t day_of_year = quarters % kQuartersPerYear / kQuartersPerDay; // [0, 365]
    const std::int32_t fifths = kFifthsPerDay * day_of_year + kMonthRounding;       // [2, 1827]
    std::int32_t m = fifths / kFifthsPerMonth;                                      // [0, 11]
    *day = fifths % kFifthsPerMonth / kFifthsPerDay + 1;                            // [1, 31]
    if (m < kMonthsMarchToDecember) {
        m += kMarch; // [3, 12]
    } else {
        ++y;
        m -= kMonthsMarchToDecember - 1; // [1, 2]
    }
    y -= kInternalYearsAD; // [-4712, 1465072]
    if (y <= 0) {
        --y; // no year 0
    }
    *year = y;
    *month = m;
}

std::int32_t JulianToSdn(std::int32_t year, std::int32_t month, std::int32_t day) {
    if (year == 0 || year < kFirstYear || year > kLastYear || month < 1 || month > kMonthsPerYear ||
        day < 1 || day > kDaysPerMonthMax) {
        return 0;
    }
    if (year == kFirstYear && month == 1 && day == 1) {
        return 0; // would be serial day number 0, which stands for "no date"
    }
    std::int32_t y = year + (year < 0 ? kInternalYearsBC : kInternalYearsAD); // [88, 1469872]
    std::int32_t m = month - kMarch;                                          // [-2, 9]
    if (m < 0) {
        m += kMonthsPerYear; // [10, 11]
        --y;                 // [87, 1469871]
    }
    return y * kQuartersPerYear / kQuartersPerDay +
           (m * kFifthsPerMonth + kMonthRounding) / kFifthsPerDay + day - kSdnOffset;
}

std::string julian_report_text(std::int32_t sdn) {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    SdnToJulian(sdn, &year, &month, &day);
    const char* name = month >= 1 && month <= kMonthsPerYear ? gregorian_months[month - 1] : "";
    return std::string(name) + " " + std::to_string(day) + ", " + std::to_string(year);
}
