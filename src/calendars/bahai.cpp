#include "calendars/bahai.h"

#include "calendars/astronomy.h"
#include "calendars/line_text.h"
#include "calendars/no_date.h"
#include "dates/civil.h"

#include <cmath>
#include <iterator>

const char* const BahaiMonthName[20] = {
    "Ayyám-i-Há", "Bahá",    "Jalál",  "Jamál",  "‘Aẓamat",   "Núr",   "Raḥmat",
    "Kalimát",    "Kamál",   "Asmá’",  "‘Izzat", "Mashíyyat", "‘Ilm",  "Qudrat",
    "Qawl",       "Masá’il", "Sharaf", "Sulṭán", "Mulk",      "‘Alá’",
};

const char* const BahaiYearName[20] = {
    "",     "Alif",   "Bá’",   "Ab",   "Dál",    "Báb",   "Váv",   "Abad", "Jád",  "Bahá",
    "Ḥubb", "Bahháj", "Javáb", "Aḥad", "Vahháb", "Vidád", "Badí‘", "Bahí", "Abhá", "Váḥid",
};

namespace {

// BE 1 began in March 1844.
constexpr std::int64_t year_offset = 1843;
constexpr std::int32_t first_equinox_be = 172; // Naw-Rúz by the equinox from here on
// Naw-Rúz, a day of March, of BE 172 to 189 (2015 to 2032), as the Bahá'í World
// Centre has published it. In some of these years the equinox and the Tehran
// sunset are so close that the sign of their difference turns on Delta T, a few
// hundredths of a degree of longitude or the air's refraction: the published day
// decides. The years after are reckoned.
constexpr std::int32_t published_naw_ruz[] = {21, 20, 20, 21, 21, 20, 20, 21, 21,
                                              20, 20, 21, 21, 20, 20, 20, 21, 20};
constexpr std::int32_t first_reckoned_be =
    first_equinox_be + static_cast<std::int32_t>(std::size(published_naw_ruz)); // 190
constexpr std::int32_t last_year = last_astronomical_year - year_offset - 1;    // 956
constexpr std::int32_t march = 3;
constexpr std::int32_t fixed_naw_ruz_day = 21;
constexpr double tehran_latitude = 35.6892;
constexpr double tehran_longitude = 51.3890;
// Iran's standard time, to tell the civil day in Tehran of a moment.
constexpr double tehran_offset_days = 3.5 / 24;
constexpr std::int32_t days_per_month = 19;
constexpr std::int32_t months_per_year = 19;
constexpr std::int32_t ayyam_i_ha = 0;
constexpr std::int32_t months_before_ayyam_i_ha = 18;
constexpr std::int32_t days_before_ayyam_i_ha = months_before_ayyam_i_ha * days_per_month; // 342
constexpr std::int32_t ordinary_days = months_per_year * days_per_month;                   // 361

// Naw-Rúz of `year` [1, 957] as a serial day number.
std::int64_t naw_ruz(std::int64_t year) {
    const std::int64_t gregorian_year = year + year_offset;
    if (year < first_equinox_be) {
        return sdn_from_civil(gregorian_year, march, fixed_naw_ruz_day);
    }
    if (year < first_reckoned_be) {
        return sdn_from_civil(gregorian_year, march, published_naw_ruz[year - first_equinox_be]);
    }
    // The day that ends at the first Tehran sunset after the equinox.
    const double equinox = march_equinox(gregorian_year);
    const auto civil_day =
        static_cast<std::int64_t>(std::floor(equinox + tehran_offset_days + 0.5));
    return equinox < sunset(civil_day, tehran_latitude, tehran_longitude) ? civil_day
                                                                          : civil_day + 1;
}

} // namespace

std::int32_t bahai_last_sdn() {
    return static_cast<std::int32_t>(naw_ruz(last_year + 1) - 1);
}

void SdnToBahai(std::int32_t sdn, std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    std::int64_t y = civil_from_sdn(sdn).year - year_offset; // the year that begins in that March
    // One year past the last is let through here, since the days of early 2800 before Naw-Rúz
    // still belong to BE 956; the second check refuses the rest.
    if (y < 1 || y > last_year + 1) {
        zero_date(year, month, day);
        return;
    }
    std::int64_t start = naw_ruz(y);
    // Days from January up to Naw-Rúz belong to the year that began the March before. The 0 for
    // year 0 is only a filler, as the next check returns.
    if (sdn < start) {
        --y;
        start = y >= 1 ? naw_ruz(y) : 0;
    }
    if (y < 1 || y > last_year) {
        zero_date(year, month, day);
        return;
    }
    const auto day_of_year = static_cast<std::int32_t>(sdn - start); // [0, 365]
    // A year of 365 days leaves 4 and one of 366 leaves 5.
    const auto intercalary = static_cast<std::int32_t>(naw_ruz(y + 1) - start - ordinary_days);
    *year = static_cast<std::int32_t>(y);
    // With four intercalary days, day_of_year 341 is 19 of month 18, 344 is day 3 of Ayyám-i-Há
    // and 346 is day 1 of month 19.
    if (day_of_year < days_before_ayyam_i_ha) {
        *month = day_of_year / days_per_month + 1; // [1, 18]
        *day = day_of_year % days_per_month + 1;   // [1, 19]
    } else if (day_of_year < days_before_ayyam_i_ha + intercalary) {
        *month = ayyam_i_ha;
        *day = day_of_year - days_before_ayyam_i_ha + 1; // [1, 5]
    } else {
        *month = months_per_year;
        *day = day_of_year - days_before_ayyam_i_ha - intercalary + 1; // [1, 19]
    }
}

std::int32_t BahaiToSdn(std::int32_t year, std::int32_t month, std::int32_t day) {
    // The year is checked before naw_ruz is called, which keeps its argument, even for the
    // following year, within [1, 957].
    if (year < 1 || year > last_year || month < ayyam_i_ha || month > months_per_year || day < 1) {
        return 0;
    }
    const std::int64_t start = naw_ruz(year);
    const auto intercalary = static_cast<std::int32_t>(naw_ruz(year + 1) - start - ordinary_days);
    // The limit for month 0 depends on the year, so a fifth day is refused when the year has only
    // four.
    if (day > (month == ayyam_i_ha ? intercalary : days_per_month)) {
        return 0;
    }
    // Days of the year before the month begins, with month 19 pushed back by Ayyám-i-Há. Month 5,
    // day 10 gives 76 + 9 = 85, and SdnToBahai turns 85 back into month 5, day 10.
    const std::int32_t before = month == ayyam_i_ha        ? days_before_ayyam_i_ha
                                : month == months_per_year ? days_before_ayyam_i_ha + intercalary
                                                           : (month - 1) * days_per_month;
    return static_cast<std::int32_t>(start + before + day - 1);
}

std::optional<std::string> bahai_report_text(std::int32_t sdn) {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    SdnToBahai(sdn, &year, &month, &day);
    if (year == 0) {
        return std::nullopt;
    }
    // The cycle has 19 years, the same number as the months. Subtracting first keeps its last year
    // at 19 and not 0: BE 160 gives 159 % 19 + 1 = 8, "Jád", and BE 19 gives 19.
    const char* year_name = BahaiYearName[(year - 1) % months_per_year + 1];
    if (month == ayyam_i_ha) {
        return line_text("%s %i, BE %i, year %s", BahaiMonthName[ayyam_i_ha], day, year, year_name);
    }
    // The day is looked up in the month table because days and months share their names.
    return line_text("%s (%i) of %s (%i), BE %i, year %s", BahaiMonthName[day], day,
                     BahaiMonthName[month], month, year, year_name);
}
