#include "calendars/jewish.h"

#include "calendars/line_text.h"
#include "calendars/no_date.h"

const char* const JewishMonthName[14] = {
    "",       "Tishri", "Heshvan", "Kislev", "Tevet",  "Shevat", "AdarI",
    "AdarII", "Nisan",  "Iyyar",   "Sivan",  "Tammuz", "Av",     "Elul",
};

namespace {

// Time is counted in parts, 1,080 to the hour; a Hebrew day begins at 6 in the evening.
constexpr std::int32_t parts_per_hour = 1'080;
constexpr std::int32_t hours_per_day = 24;
constexpr std::int32_t parts_per_day = hours_per_day * parts_per_hour; // 25,920
// The mean lunar month: 29 days 12 hours 793 parts.
constexpr std::int32_t molad_interval = 29 * parts_per_day + 12 * parts_per_hour + 793; // 765,433
// Nineteen years of 235 months bring the months back in step with the years.
constexpr std::int32_t years_per_cycle = 19;
constexpr std::int32_t months_per_cycle = 235;
constexpr std::int32_t parts_per_cycle = months_per_cycle * molad_interval; // 179,876,755
constexpr std::int32_t leap_year_months = 13;

// Hebrew day 1 is 1 Tishri AM 1, a Monday; day numbers modulo 7 are weekdays.
constexpr std::int32_t sdn_offset = 347'997;
// The molad of Tishri AM 1: day 1, 5 hours 204 parts.
constexpr std::int32_t first_molad_parts = parts_per_day + 5 * parts_per_hour + 204; // 31,524

// A cycle molad reaches 2^44 parts, so it is built from two 16-bit halves of the
// cycle length: 179,876,755 = 2,744 * 2^16 + 45,971.
constexpr std::uint32_t half_bits = 16;
constexpr std::uint32_t half_mask = 0xFFFF;
constexpr std::uint32_t cycle_high = parts_per_cycle >> half_bits; // 2,744
constexpr std::uint32_t cycle_low = parts_per_cycle & half_mask;   // 45,971
constexpr std::uint32_t unsigned_parts_per_day = parts_per_day;
// The halves stay exact while first_molad_parts + cycle * cycle_low fits in 32 bits,
// up to cycle 93,427, which bounds the years and days the conversions accept.
constexpr std::int32_t last_year = 1'775'131;  // its successor still opens cycle 93,427
constexpr std::int32_t last_sdn = 648'738'006; // the last estimated in cycle 93,427
constexpr std::uint64_t last_exact_cycle = 93'427;
static_assert(first_molad_parts + last_exact_cycle * cycle_low <= UINT32_MAX &&
                  first_molad_parts + (last_exact_cycle + 1) * cycle_low > UINT32_MAX,
              "the low half of a cycle molad fits 32 bits up to the last cycle");

constexpr std::int32_t days_per_week = 7;
constexpr std::int32_t sunday = 0;
constexpr std::int32_t monday = 1;
constexpr std::int32_t tuesday = 2;
constexpr std::int32_t wednesday = 3;
constexpr std::int32_t friday = 5;
// A molad at or after noon moves 1 Tishri to the next day.
constexpr std::int32_t noon_parts = 18 * parts_per_hour; // 19,440
// A later Tuesday molad would make a common year 356 days long.
constexpr std::int32_t tuesday_limit_parts = 9 * parts_per_hour + 204; // 9,924
// A later Monday molad after a leap year would make that leap year 382 days long.
constexpr std::int32_t monday_limit_parts = 15 * parts_per_hour + 589; // 16,789

// A cycle is a little shorter than 6,940 days, so an estimate with that length and a
// lead of 310 days never passes the cycle whose search holds a given day.
constexpr std::int32_t approx_cycle_days = 6'940;
constexpr std::int32_t cycle_estimate_lead = 310;
constexpr std::int32_t cycle_search_lag = approx_cycle_days - cycle_estimate_lead; // 6,630
// The year search takes the first molad less than 74 days before the day: its
// Tishri opens either the day's year or the next one.
constexpr std::int32_t year_search_lag = 74;
// A search from this many days before a year's Tishri molad finds the molad of the
// year before.
constexpr std::int32_t days_back_into_year = 365;

constexpr std::int32_t tishri_month = 1;
constexpr std::int32_t heshvan_month = 2;
constexpr std::int32_t kislev_month = 3;
constexpr std::int32_t tevet_month = 4;
constexpr std::int32_t adar_i_month = 6;
constexpr std::int32_t adar_ii_month = 7;
constexpr std::int32_t elul_month = 13;
constexpr std::int32_t full_month_days = 30;
constexpr std::int32_t short_month_days = 29;
// Heshvan has 30 days only in a complete year.
constexpr std::int32_t complete_common_year_days = 355;
constexpr std::int32_t complete_leap_year_days = 385;

// The months of the year at each position of the cycle.
constexpr std::int32_t monthsPerYear[years_per_cycle] = {12, 12, 13, 12, 12, 13, 12, 13, 12, 12,
                                                         13, 12, 12, 13, 12, 12, 13, 12, 13};
// The months from the start of the cycle to the start of the year at each position.
constexpr std::int32_t yearOffset[years_per_cycle] = {
    0, 12, 24, 37, 49, 61, 74, 86, 99, 111, 123, 136, 148, 160, 173, 185, 197, 210, 222};

// Days from the first of each month from Tevet to Elul to the next 1 Tishri, in a
// common year (row 0) and a leap year (row 1). Month 7 of a common year stands for
// its only Adar, month 6.
constexpr std::int32_t days_until_tishri[2][elul_month - tevet_month + 1] = {
    {265, 236, 206, 206, 177, 147, 118, 88, 59, 29},
    {295, 266, 236, 206, 177, 147, 118, 88, 59, 29},
};

bool is_leap(std::int32_t position) {
    return monthsPerYear[position] == leap_year_months;
}

std::int32_t previous_position(std::int32_t position) {
    return (position + years_per_cycle - 1) % years_per_cycle;
}

void carry_days(std::int32_t* molad_day, std::int32_t* molad_parts) {
    *molad_day += *molad_parts / parts_per_day;
    *molad_parts %= parts_per_day; // [0, 25919]
}

// The molad of Tishri that opens cycle `cycle`, exact for cycles [0, 93427].
void cycle_molad(std::int32_t cycle, std::int32_t* molad_day, std::int32_t* molad_parts) {
    const auto c = static_cast<std::uint32_t>(cycle);
    std::uint32_t low = first_molad_parts + c * cycle_low;        // parts mod 2^16 and a carry
    std::uint32_t high = (low >> half_bits) + c * cycle_high;     // parts / 2^16
    const std::uint32_t day_high = high / unsigned_parts_per_day; // [0, 9893]
    high %= unsigned_parts_per_day;
    low = (high << half_bits) | (low & half_mask);              // [0, 25920 * 2^16)
    const std::uint32_t day_low = low / unsigned_parts_per_day; // [0, 2^16)
    *molad_parts = static_cast<std::int32_t>(low % unsigned_parts_per_day);
    *molad_day = static_cast<std::int32_t>((day_high << half_bits) | day_low);
}

// 1 Tishri, as a Hebrew day, of the year at cycle position `position` whose molad is
// `molad_day` [1, 2^31) and `molad_parts` [0, 25919].
std::int32_t first_of_tishri(std::int32_t position, std::int32_t molad_day,
                             std::int32_t molad_parts) {
    std::int32_t tishri = molad_day;
    std::int32_t weekday = molad_day % days_per_week; // [0, 6]
    if (molad_parts >= noon_parts ||
        (!is_leap(position) && weekday == tuesday && molad_parts >= tuesday_limit_parts) ||
        (is_leap(previous_position(position)) && weekday == monday &&
         molad_parts >= monday_limit_parts)) {
        ++tishri;
        weekday = (weekday + 1) % days_per_week;
    }
    if (weekday == sunday || weekday == wednesday || weekday == friday) {
        ++tishri;
    }
    return tishri;
}

// The Tishri molad that opens the year of Hebrew day `day` [-364, 648390009] or, near
// the end of that year, the next one; with its cycle and cycle position [0, 18].
void FindTishriMolad(std::int32_t day, std::int32_t* cycle, std::int32_t* position,
                     std::int32_t* molad_day, std::int32_t* molad_parts) {
    *cycle = (day + cycle_estimate_lead) / approx_cycle_days; // [0, 93427]
    cycle_molad(*cycle, molad_day, molad_parts);
    while (*molad_day < day - cycle_search_lag) {
        ++*cycle;
        *molad_parts += parts_per_cycle;
        carry_days(molad_day, molad_parts);
    }
    *position = 0;
    while (*position < years_per_cycle - 1 && *molad_day <= day - year_search_lag) {
        *molad_parts += monthsPerYear[*position] * molad_interval;
        carry_days(molad_day, molad_parts);
        ++*position;
    }
}

// 1 Tishri, as a Hebrew day, of a year [1, 1775132].
std::int32_t tishri_of_year(std::int32_t year) {
    const std::int32_t cycle = (year - 1) / years_per_cycle;    // [0, 93427]
    const std::int32_t position = (year - 1) % years_per_cycle; // [0, 18]
    std::int32_t molad_day = 0;
    std::int32_t molad_parts = 0;
    cycle_molad(cycle, &molad_day, &molad_parts);
    molad_parts += yearOffset[position] * molad_interval;
    carry_days(&molad_day, &molad_parts);
    return first_of_tishri(position, molad_day, molad_parts);
}

std::int32_t heshvan_days(std::int32_t year_days) {
    return year_days == complete_common_year_days || year_days == complete_leap_year_days
               ? full_month_days
               : short_month_days;
}

// The month from Tevet to Elul of Hebrew day `day`, counted back from the next
// 1 Tishri; false when the day lies before Tevet.
bool month_before_tishri(std::int32_t day, std::int32_t next_tishri, bool leap, std::int32_t* month,
                         std::int32_t* day_of_month) {
    for (std::int32_t m = elul_month; m >= tevet_month; --m) {
        if (m == adar_ii_month && !leap) {
            continue;
        }
        const std::int32_t first = next_tishri - days_until_tishri[leap][m - tevet_month];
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
    const std::int32_t from_heshvan = day - tishri - full_month_days + 1; // [30, 60]
    if (from_heshvan <= heshvan) {
        *month = heshvan_month;
        *day_of_month = from_heshvan;
    } else {
        *month = kislev_month;
        *day_of_month = from_heshvan - heshvan;
    }
}

} // namespace

void SdnToJewish(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    if (sdn <= sdn_offset || sdn > last_sdn) {
        zero_date(year, month, day);
        return;
    }
    const std::int32_t n = sdn - sdn_offset; // [1, 648390009]
    std::int32_t cycle = 0;
    std::int32_t position = 0;
    std::int32_t molad_day = 0;
    std::int32_t molad_parts = 0;
    FindTishriMolad(n, &cycle, &position, &molad_day, &molad_parts);
    std::int32_t tishri = first_of_tishri(position, molad_day, molad_parts);
    std::int32_t next_tishri = 0;
    if (n >= tishri) {
        *year = years_per_cycle * cycle + position + 1;
        const std::int32_t day_of_year = n - tishri; // [0, 74]
        if (day_of_year < full_month_days) {
            *month = tishri_month;
            *day = day_of_year + 1;
            return;
        }
        if (day_of_year < full_month_days + short_month_days) {
            *month = heshvan_month;
            *day = day_of_year - full_month_days + 1;
            return;
        }
        molad_parts += monthsPerYear[position] * molad_interval;
        carry_days(&molad_day, &molad_parts);
        next_tishri = first_of_tishri((position + 1) % years_per_cycle, molad_day, molad_parts);
    } else {
        // The Tishri found opens the year after that of n.
        *year = years_per_cycle * cycle + position;
        if (month_before_tishri(n, tishri, is_leap(previous_position(position)), month, day)) {
            return;
        }
        next_tishri = tishri;
        FindTishriMolad(molad_day - days_back_into_year, &cycle, &position, &molad_day,
                        &molad_parts);
        tishri = first_of_tishri(position, molad_day, molad_parts);
    }
    heshvan_or_kislev(n, tishri, next_tishri, month, day);
}

std::int32_t JewishToSdn(std::int32_t year, std::int32_t month, std::int32_t day) {
    if (year <= 0 || year > last_year || day <= 0 || day > full_month_days ||
        month < tishri_month || month > elul_month) {
        return 0;
    }
    std::int32_t first = 0; // Hebrew day of the first of the month
    if (month >= tevet_month) {
        const bool leap = is_leap((year - 1) % years_per_cycle);
        first = tishri_of_year(year + 1) - days_until_tishri[leap][month - tevet_month];
    } else {
        const std::int32_t tishri = tishri_of_year(year);
        first = tishri;
        if (month >= heshvan_month) {
            first += full_month_days;
        }
        if (month == kislev_month) {
            first += heshvan_days(tishri_of_year(year + 1) - tishri);
        }
    }
    return first + day - 1 + sdn_offset;
}

std::string jewish_report_text(std::int32_t sdn) {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    SdnToJewish(sdn, &year, &month, &day);
    // The one Adar of a common year is plain Adar; only a leap year has two.
    const bool common_adar = month == adar_i_month && !is_leap((year - 1) % years_per_cycle);
    return line_text("%s %i, AM %i", common_adar ? "Adar" : JewishMonthName[month], day, year);
}
