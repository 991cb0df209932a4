#include "calendars/jewish.h"

const char* const JewishMonthName[14] = {
    "",       "Tishri", "Heshvan", "Kislev", "Tevet",  "Shevat", "AdarI",
    "AdarII", "Nisan",  "Iyyar",   "Sivan",  "Tammuz", "Av",     "Elul",
};

namespace {

// Time is counted in parts, 1,080 to the hour; a Hebrew day begins at 6 in the evening.
constexpr std::int32_t kPartsPerHour = 1'080;
constexpr std::int32_t kHoursPerDay = 24;
constexpr std::int32_t kPartsPerDay = kHoursPerDay * kPartsPerHour; // 25,920
// The mean lunar month: 29 days 12 hours 793 parts.
constexpr std::int32_t kMoladInterval = 29 * kPartsPerDay + 12 * kPartsPerHour + 793; // 765,433
// Nineteen years of 235 months bring the months back in step with the years.
constexpr std::int32_t kYearsPerCycle = 19;
constexpr std::int32_t kMonthsPerCycle = 235;
constexpr std::int32_t kPartsPerCycle = kMonthsPerCycle * kMoladInterval; // 179,876,755
constexpr std::int32_t kLeapYearMonths = 13;

// Hebrew day 1 is 1 Tishri AM 1, a Monday; day numbers modulo 7 are weekdays.
constexpr std::int32_t kSdnOffset = 347'997;
// The molad of Tishri AM 1: day 1, 5 hours 204 parts.
constexpr std::int32_t kFirstMoladParts = kPartsPerDay + 5 * kPartsPerHour + 204; // 31,524

// A cycle molad reaches 2^44 parts, so it is built from two 16-bit halves of the
// cycle length: 179,876,755 = 2,744 * 2^16 + 45,971.
constexpr std::uint32_t kHalfBits = 16;
constexpr std::uint32_t kHalfMask = 0xFFFF;
constexpr std::uint32_t kCycleHigh = kPartsPerCycle >> kHalfBits; // 2,744
constexpr std::uint32_t kCycleLow = kPartsPerCycle & kHalfMask;   // 45,971
constexpr std::uint32_t kUnsignedPartsPerDay = kPartsPerDay;
// The halves stay exact while kFirstMoladParts + cycle * kCycleLow fits in 32 bits,
// up to cycle 93,427, which bounds the years and days the conversions accept.
constexpr std::int32_t kLastYear = 1'775'131;  // its successor still opens cycle 93,427
constexpr std::int32_t kLastSdn = 648'738'006; // the last estimated in cycle 93,427

constexpr std::int32_t kDaysPerWeek = 7;
constexpr std::int32_t kSunday = 0;
constexpr std::int32_t kMonday = 1;
constexpr std::int32_t kTuesday = 2;
constexpr std::int32_t kWednesday = 3;
constexpr std::int32_t kFriday = 5;
// A molad at or after noon moves 1 Tishri to the next day.
constexpr std::int32_t kNoonParts = 18 * kPartsPerHour; // 19,440
// A later Tuesday molad would make a common year 356 days long.
constexpr std::int32_t kTuesdayLimitParts = 9 * kPartsPerHour + 204; // 9,924
// A later Monday molad after a leap year would make that leap year 382 days long.
constexpr std::int32_t kMondayLimitParts = 15 * kPartsPerHour + 589; // 16,789

// A cycle is a little shorter than 6,940 days, so an estimate with that length and a
// lead of 310 days never passes the cycle whose search holds a given day.
constexpr std::int32_t kApproxCycleDays = 6'940;
constexpr std::int32_t kCycleEstimateLead = 310;
constexpr std::int32_t kCycleSearchLag = kApproxCycleDays - kCycleEstimateLead; // 6,630
// The year search takes the first molad less than 74 days before the day: its
// Tishri opens either the day's year or the next one.
constexpr std::int32_t kYearSearchLag = 74;
// A search from this many days before a year's Tishri molad finds the molad of the
// year before.
constexpr std::int32_t kDaysBackIntoYear = 365;

constexpr std::int32_t kTishri = 1;
constexpr std::int32_t kHeshvan = 2;
constexpr std::int32_t kKislev = 3;
constexpr std::int32_t kTevet = 4;
constexpr std::int32_t kAdarII = 7;
constexpr std::int32_t kElul = 13;
constexpr std::int32_t kFullMonthDays = 30;
constexpr std::int32_t kShortMonthDays = 29;
// Heshvan has 30 days only in a complete year.
constexpr std::int32_t kCompleteCommonYearDays = 355;
constexpr std::int32_t kCompleteLeapYearDays = 385;

// The months of the year at each position of the cycle.
constexpr std::int32_t monthsPerYear[kYearsPerCycle] = {12, 12, 13, 12, 12, 13, 12, 13, 12, 12,
                                                        13, 12, 12, 13, 12, 12, 13, 12, 13};
// The months from the start of the cycle to the start of the year at each position.
constexpr std::int32_t yearOffset[kYearsPerCycle] = {
    0, 12, 24, 37, 49, 61, 74, 86, 99, 111, 123, 136, 148, 160, 173, 185, 197, 210, 222};

// Days from the first of each month from Tevet to Elul to the next 1 Tishri, in a
// common year (row 0) and a leap year (row 1). Month 7 of a common year stands for
// its only Adar, month 6.
constexpr std::int32_t kDaysUntilTishri[2][kElul - kTevet + 1] = {
    {265, 236, 206, 206, 177, 147, 118, 88, 59, 29},
    {295, 266, 236, 206, 177, 147, 118, 88, 59, 29},
};

bool is_leap(std::int32_t position) {
    return monthsPerYear[position] == kLeapYearMonths;
}

std::int32_t previous_position(std::int32_t position) {
    return (position + kYearsPerCycle - 1) % kYearsPerCycle;
}

void carry_days(std::int32_t* molad_day, std::int32_t* molad_parts) {
    *molad_day += *molad_parts / kPartsPerDay;
    *molad_parts %= kPartsPerDay; // [0, 25919]
}

// The molad of Tishri that opens cycle `cycle`, exact for cycles [0, 93427].
void cycle_molad(std::int32_t cycle, std::int32_t* molad_day, std::int32_t* molad_parts) {
    const auto c = static_cast<std::uint32_t>(cycle);
    std::uint32_t low = kFirstMoladParts + c * kCycleLow;       // parts mod 2^16 and a carry
    std::uint32_t high = (low >> kHalfBits) + c * kCycleHigh;   // parts / 2^16
    const std::uint32_t day_high = high / kUnsignedPartsPerDay; // [0, 9893]
    high %= kUnsignedPartsPerDay;
    low = (high << kHalfBits) | (low & kHalfMask);            // [0, 25920 * 2^16)
    const std::uint32_t day_low = low / kUnsignedPartsPerDay; // [0, 2^16)
    *molad_parts = static_cast<std::int32_t>(low % kUnsignedPartsPerDay);
    *molad_day = static_cast<std::int32_t>((day_high << kHalfBits) | day_low);
}

// 1 Tishri, as a Hebrew day, of the year at cycle position `position` whose molad is
// `molad_day` [1, 2^31) and `molad_parts` [0, 25919].
std::int32_t first_of_tishri(std::int32_t position, std::int32_t molad_day,
                             std::int32_t molad_parts) {
    std::int32_t tishri = molad_day;
    std::int32_t weekday = molad_day % kDaysPerWeek; // [0, 6]
    if (molad_parts >= kNoonParts ||
        (!is_leap(position) && weekday == kTuesday && molad_parts >= kTuesdayLimitParts) ||
        (is_leap(previous_position(position)) && weekday == kMonday &&
         molad_parts >= kMondayLimitParts)) {
        ++tishri;
        weekday = (weekday + 1) % kDaysPerWeek;
    }
    if (weekday == kSunday || weekday == kWednesday || weekday == kFriday) {
        ++tishri;
    }
    return tishri;
}

// The Tishri molad that opens the year of Hebrew day `day` [-364, 648390009] or, near
// the end of that year, the next one; with its cycle and cycle position [0, 18].
void FindTishriMolad(std::int32_t day, std::int32_t* cycle, std::int32_t* position,
                     std::int32_t* molad_day, std::int32_t* molad_parts) {
    *cycle = (day + kCycleEstimateLead) / kApproxCycleDays; // [0, 93427]
    cycle_molad(*cycle, molad_day, molad_parts);
    while (*molad_day < day - kCycleSearchLag) {
        ++*cycle;
        *molad_parts += kPartsPerCycle;
        carry_days(molad_day, molad_parts);
    }
    *position = 0;
    while (*position < kYearsPerCycle - 1 && *molad_day <= day - kYearSearchLag) {
        *molad_parts += monthsPerYear[*position] * kMoladInterval;
        carry_days(molad_day, molad_parts);
        ++*position;
    }
}

// 1 Tishri, as a Hebrew day, of a year [1, 1775132].
std::int32_t tishri_of_year(std::int32_t year) {
    const std::int32_t cycle = (year - 1) / kYearsPerCycle;    // [0, 93427]
    const std::int32_t position = (year - 1) % kYearsPerCycle; // [0, 18]
    std::int32_t molad_day = 0;
    std::int32_t molad_parts = 0;
    cycle_molad(cycle, &molad_day, &molad_parts);
    molad_parts += yearOffset[position] * kMoladInterval;
    carry_days(&molad_day, &molad_parts);
    return first_of_tishri(position, molad_day, molad_parts);
}

std::int32_t heshvan_days(std::int32_t year_days) {
    return year_days == kCompleteCommonYearDays || year_days == kCompleteLeapYearDays
               ? kFullMonthDays
               : kShortMonthDays;
}

// The month from Tevet to Elul of Hebrew day `day`, counted back from the next
// 1 Tishri; false when the day lies before Tevet.
bool month_before_tishri(std::int32_t day, std::int32_t next_tishri, bool leap, std::int32_t* month,
                         std::int32_t* day_of_month) {
    for (std::int32_t m = kElul; m >= kTevet; --m) {
        if (m == kAdarII && !leap) {
            continue;
        }
        const std::int32_t first = next_tishri - kDaysUntilTishri[leap][m - kTevet];
        if (day >= first) {
            *month = m;
            *day_of_month = day - first + 1; // [1, 30]
            return true;
        }
    }
    return false;
}

// Heshvan or Kislev, for a Hebrew day from 1 Heshvan to the end of Kislev.
void heshvan_or_kislev(std::int32_t day, std::int32_t tishri, std::int32_t next_tishri,
                       std::int32_t* month, std::int32_t* day_of_month) {
    const std::int32_t heshvan = heshvan_days(next_tishri - tishri);
    const std::int32_t from_heshvan = day - tishri - kFullMonthDays + 1; // [30, 60]
    if (from_heshvan <= heshvan) {
        *month = kHeshvan;
        *day_of_month = from_heshvan;
    } else {
        *month = kKislev;
        *day_of_month = from_heshvan - heshvan;
    }
}

} // namespace

void SdnToJewish(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    if (sdn <= kSdnOffset || sdn > kLastSdn) {
        *year = 0;
        *month = 0;
        *day = 0;
        return;
    }
    const std::int32_t n = sdn - kSdnOffset; // [1, 648390009]
    std::int32_t cycle = 0;
    std::int32_t position = 0;
    std::int32_t molad_day = 0;
    std::int32_t molad_parts = 0;
    FindTishriMolad(n, &cycle, &position, &molad_day, &molad_parts);
    std::int32_t tishri = first_of_tishri(position, molad_day, molad_parts);
    std::int32_t next_tishri = 0;
    if (n >= tishri) {
        *year = kYearsPerCycle * cycle + position + 1;
        const std::int32_t day_of_year = n - tishri; // [0, 74]
        if (day_of_year < kFullMonthDays) {
            *month = kTishri;
            *day = day_of_year + 1;
            return;
        }
        if (day_of_year < kFullMonthDays + kShortMonthDays) {
            *month = kHeshvan;
            *day = day_of_year - kFullMonthDays + 1;
            return;
        }
        molad_parts += monthsPerYear[position] * kMoladInterval;
        carry_days(&molad_day, &molad_parts);
        next_tishri = first_of_tishri((position + 1) % kYearsPerCycle, molad_day, molad_parts);
    } else {
        // The Tishri found opens the year after that of n.
        *year = kYearsPerCycle * cycle + position;
        if (month_before_tishri(n, tishri, is_leap(previous_position(position)), month, day)) {
            return;
        }
        next_tishri = tishri;
        FindTishriMolad(molad_day - kDaysBackIntoYear, &cycle, &position, &molad_day, &molad_parts);
        tishri = first_of_tishri(position, molad_day, molad_parts);
    }
    heshvan_or_kislev(n, tishri, next_tishri, month, day);
}

std::int32_t JewishToSdn(std::int32_t year, std::int32_t month, std::int32_t day) {
    if (year <= 0 || year > kLastYear || day <= 0 || day > kFullMonthDays || month < kTishri ||
        month > kElul) {
        return 0;
    }
    std::int32_t first = 0; // Hebrew day of the first of the month
    if (month >= kTevet) {
        const bool leap = is_leap((year - 1) % kYearsPerCycle);
        first = tishri_of_year(year + 1) - kDaysUntilTishri[leap][month - kTevet];
    } else {
        const std::int32_t tishri = tishri_of_year(year);
        first = tishri;
        if (month >= kHeshvan) {
            first += kFullMonthDays;
        }
        if (month == kKislev) {
            first += heshvan_days(tishri_of_year(year + 1) - tishri);
        }
    }
    return first + day - 1 + kSdnOffset;
}

std::string jewish_report_text(std::int32_t sdn) {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    SdnToJewish(sdn, &year, &month, &day);
    return std::string(JewishMonthName[month]) + " " + std::to_string(day) + ", AM " +
           std::to_string(year);
}
