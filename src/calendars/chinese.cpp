#include "calendars/chinese.h"

#include "calendars/astronomy.h"
#include "calendars/line_text.h"
#include "dates/civil.h"

#include <cmath>

const char* const ChineseStemName[10] = {"Jia", "Yi",   "Bing", "Ding", "Wu",
                                         "Ji",  "Geng", "Xin",  "Ren",  "Gui"};
const char* const ChineseBranchName[12] = {"Zi", "Chou", "Yin",  "Mao", "Chen", "Si",
                                           "Wu", "Wei",  "Shen", "You", "Xu",   "Hai"};
const char* const ChineseAnimalName[12] = {"Rat",   "Ox",   "Tiger",  "Rabbit",  "Dragon", "Snake",
                                           "Horse", "Goat", "Monkey", "Rooster", "Dog",    "Pig"};

namespace {

constexpr double beijing_offset_days = 8.0 / 24;               // 120 degrees east
constexpr std::int32_t first_year = first_astronomical_year;   // 1000
constexpr std::int32_t last_year = last_astronomical_year - 1; // 2799
constexpr double winter_solstice = 270;                        // degrees
constexpr double term_spacing = 30;                            // principal terms
constexpr double full_circle = 360;
constexpr std::int32_t december = 12;
constexpr std::int32_t usual_solstice_day = 21; // 20 to 23 December
constexpr std::int32_t solstice_month = 11;
constexpr std::int32_t months_per_year = 12;
constexpr std::int32_t most_months = 13; // from one month 11 to the next
constexpr std::int32_t cycle_years = 60;
constexpr std::int32_t stems = 10;
constexpr std::int32_t branches = 12;
constexpr std::int32_t jia_zi_year = 1984; // the first year of a cycle

// The civil day at 120 E of a moment (UT).
std::int64_t beijing_day(double ut) {
    return static_cast<std::int64_t>(std::floor(ut + beijing_offset_days + 0.5));
}

// The moment (TT) at which the civil day `day` begins at 120 E.
double beijing_midnight(std::int64_t day) {
    return tt_from_ut(static_cast<double>(day) - 0.5 - beijing_offset_days);
}

std::int64_t new_moon_day(long lunation) {
    return beijing_day(ut_from_tt(moon_phase_moment(lunation, MoonPhase::new_moon)));
}

// The months from one month 11 to the next, the first in the December of the
// (astronomical) year `year`: the days they begin on, and which is the leap month.
struct Layout {
    std::int64_t year;
    std::int64_t starts[most_months + 1]; // the next month 11 closes the list
    std::int32_t months;                  // 12 or 13
    std::int32_t leap;                    // index of the leap month, -1 for none
};

// The lunation whose new moon begins the month that holds the winter solstice of
// `year`.
long solstice_lunation(std::int64_t year) {
    const double estimate = static_cast<double>(sdn_from_civil(year, december, usual_solstice_day));
    const std::int64_t solstice =
        beijing_day(ut_from_tt(solar_longitude_moment(winter_solstice, estimate)));
    long lunation = lunation_at(tt_from_ut(static_cast<double>(solstice)));
    while (new_moon_day(lunation) > solstice) {
        --lunation;
    }
    while (new_moon_day(lunation + 1) <= solstice) {
        ++lunation;
    }
    return lunation;
}

// Whether the Sun passes a multiple of 30 degrees in the days [first, next).
bool holds_principal_term(std::int64_t first, std::int64_t next) {
    const double start = solar_longitude(beijing_midnight(first));
    const double end = solar_longitude(beijing_midnight(next));
    const double advance = std::fmod(end - start + full_circle, full_circle); // (0, 32)
    return std::floor((start + advance) / term_spacing) > std::floor(start / term_spacing);
}

Layout lay_out(std::int64_t year) {
    Layout layout{};
    layout.year = year;
    const long first = solstice_lunation(year);
    const long next = solstice_lunation(year + 1);
    layout.months = static_cast<std::int32_t>(next - first); // [12, 13]
    for (std::int32_t i = 0; i <= layout.months; ++i) {
        layout.starts[i] = new_moon_day(first + i);
    }
    layout.leap = -1;
    if (layout.months == most_months) {
        for (std::int32_t i = 0; i < layout.months; ++i) {
            if (!holds_principal_term(layout.starts[i], layout.starts[i + 1])) {
                layout.leap = i;
                break;
            }
        }
    }
    return layout;
}

// Neighbouring days share their layouts, which take a few dozen solar positions
// each: the last two are kept, a day early in a year needing both its own and the
// one before.
const Layout& layout_of(std::int64_t year) {
    constexpr std::size_t kept = 2;
    thread_local Layout last[kept]{};
    thread_local bool laid_out[kept]{};
    thread_local std::size_t older = 0;
    for (std::size_t i = 0; i < kept; ++i) {
        if (laid_out[i] && last[i].year == year) {
            return last[i];
        }
    }
    const std::size_t slot = older;
    last[slot] = lay_out(year);
    laid_out[slot] = true;
    older = (slot + 1) % kept;
    return last[slot];
}

// The month number [1, 12] and leap flag of the month at `index` of a layout.
void name_month(const Layout& layout, std::int32_t index, std::int32_t* month, bool* leap) {
    const std::int32_t counted = index - (layout.leap >= 0 && index >= layout.leap ? 1 : 0);
    *month = (solstice_month - 1 + counted) % months_per_year + 1;
    *leap = index == layout.leap;
}

// The index of month 1 in a layout.
std::int32_t first_month_index(const Layout& layout) {
    for (std::int32_t i = 0; i < layout.months; ++i) {
        std::int32_t month = 0;
        bool leap = false;
        name_month(layout, i, &month, &leap);
        if (month == 1 && !leap) {
            return i;
        }
    }
    return layout.months; // not reached: every layout reaches month 1
}

} // namespace

std::int32_t chinese_cycle_year(std::int32_t year) {
    return static_cast<std::int32_t>(floor_mod(std::int64_t{year} - jia_zi_year, cycle_years)) + 1;
}

std::int32_t chinese_first_sdn() {
    const Layout& layout = layout_of(first_year - 1);
    return static_cast<std::int32_t>(layout.starts[first_month_index(layout)]);
}

std::int32_t chinese_last_sdn() {
    const Layout& layout = layout_of(last_year);
    return static_cast<std::int32_t>(layout.starts[first_month_index(layout)] - 1);
}

ChineseDate SdnToChinese(std::int32_t sdn) {
    const std::int64_t gregorian_year = civil_from_sdn(sdn).year;
    if (gregorian_year < first_year || gregorian_year > last_year + 1) {
        return {};
    }
    // The layout that begins in the December before the day, or in its own.
    const Layout* layout = &layout_of(gregorian_year);
    if (sdn < layout->starts[0]) {
        layout = &layout_of(gregorian_year - 1);
    }
    std::int32_t index = layout->months - 1;
    while (layout->starts[index] > sdn) {
        --index;
    }
    ChineseDate date{};
    name_month(*layout, index, &date.month, &date.leap);
    date.year =
        static_cast<std::int32_t>(layout->year + (index < first_month_index(*layout) ? 0 : 1));
    date.day = static_cast<std::int32_t>(sdn - layout->starts[index] + 1); // [1, 30]
    if (date.year < first_year || date.year > last_year) {
        return {};
    }
    return date;
}

std::int32_t ChineseToSdn(const ChineseDate& date) {
    if (date.year < first_year || date.year > last_year || date.day < 1) {
        return 0;
    }
    // Months 11 and 12 and their leap months open the layout of the year itself,
    // the others close the layout of the year before.
    for (const std::int64_t year : {std::int64_t{date.year} - 1, std::int64_t{date.year}}) {
        const Layout& layout = layout_of(year);
        const std::int32_t first_month = first_month_index(layout);
        for (std::int32_t i = 0; i < layout.months; ++i) {
            std::int32_t month = 0;
            bool leap = false;
            name_month(layout, i, &month, &leap);
            const std::int64_t belongs_to = layout.year + (i < first_month ? 0 : 1);
            if (belongs_to == date.year && month == date.month && leap == date.leap) {
                const std::int64_t length = layout.starts[i + 1] - layout.starts[i]; // [29, 30]
                return date.day <= length
                           ? static_cast<std::int32_t>(layout.starts[i] + date.day - 1)
                           : 0;
            }
        }
    }
    return 0;
}

std::optional<std::string> chinese_report_text(std::int32_t sdn) {
    const ChineseDate date = SdnToChinese(sdn);
    if (date.year == 0) {
        return std::nullopt;
    }
    const std::int32_t place = chinese_cycle_year(date.year) - 1; // [0, 59]
    return line_text("%s-%s (%s) year, %smonth %i, day %i", ChineseStemName[place % stems],
                     ChineseBranchName[place % branches], ChineseAnimalName[place % branches],
                     date.leap ? "leap " : "", date.month, date.day);
}
