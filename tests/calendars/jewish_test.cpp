#include "calendars/jewish.h"

#include "sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr std::int32_t first_sdn = 38;       // 1 January 4713 BC, Gregorian
constexpr std::int32_t last_sdn = 536827985; // 31 December 1,465,072, Gregorian
constexpr std::int32_t tishri_am1 = 347998;
constexpr std::int32_t last_jewish_sdn = 648738006;
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

struct JewishDate {
    std::int32_t year, month, day;
    bool operator==(const JewishDate&) const = default;
};

std::ostream& operator<<(std::ostream& out, const JewishDate& d) {
    return out << "AM " << d.year << " month " << d.month << " day " << d.day;
}

JewishDate jewish(std::int32_t sdn) {
    JewishDate d{};
    SdnToJewish(sdn, &d.year, &d.month, &d.day);
    return d;
}

// Years 3, 6, 8, 11, 14, 17 and 19 of each 19-year cycle have 13 months.
bool leap(std::int64_t year) {
    return (7 * year + 1) % 19 < 7;
}

// 1 Tishri of a year as a serial day number, from its molad counted in 64 bits: the
// molad of AM 1 falls on day 1 at 5 hours 204 parts, a lunar month lasts 29 days
// 12 hours 793 parts, and a day has 24 hours of 1,080 parts.
std::int64_t new_year_sdn(std::int64_t year) {
    constexpr std::int64_t hour = 1080;
    constexpr std::int64_t day = 24 * hour;
    const std::int64_t months_before = (235 * (year - 1) + 1) / 19;
    const std::int64_t molad = day + 5 * hour + 204 + months_before * (29 * day + 12 * hour + 793);
    std::int64_t first = molad / day;
    const std::int64_t parts = molad % day;
    // Postponed past a noon molad, past a Tuesday molad that would make a common year
    // 356 days long, past a Monday molad that would make the leap year before 382
    // days long, and off Sundays, Wednesdays and Fridays (day 1 is a Monday).
    if (parts >= 18 * hour || (!leap(year) && first % 7 == 2 && parts >= 9 * hour + 204) ||
        (leap(year - 1) && first % 7 == 1 && parts >= 15 * hour + 589)) {
        ++first;
    }
    if (first % 7 == 0 || first % 7 == 3 || first % 7 == 5) {
        ++first;
    }
    return first + tishri_am1 - 1;
}

using tevo_test::Failures;

TEST(Jewish, ConvertsKnownDays) {
    const struct {
        std::int32_t sdn;
        JewishDate date;
    } cases[] = {
        {tishri_am1, {1, 1, 1}},
        {2451545, {5760, 4, 23}},  // 1 January 2000
        {2452703, {5763, 6, 30}},  // 4 March 2003: Adar I of a leap year
        {2452704, {5763, 7, 1}},   // 5 March 2003: Adar II
        {2452909, {5763, 13, 29}}, // 26 September 2003
        {2452910, {5764, 1, 1}},   // 27 September 2003
        {2453068, {5764, 6, 10}},  // 3 March 2004: Adar of a common year
        {2460204, {5784, 1, 1}},   // 16 September 2023
        {2460424, {5784, 8, 15}},  // 23 April 2024
        {2460587, {5785, 1, 1}},   // 3 October 2024
        {2460670, {5785, 3, 24}},  // 25 December 2024
        {2460942, {5786, 1, 1}},   // 23 September 2025
        {last_jewish_sdn, {1775211, 8, 12}},
        {tishri_am1 - 1, {0, 0, 0}},
        {0, {0, 0, 0}},
        {int_min, {0, 0, 0}},
        {last_jewish_sdn + 1, {0, 0, 0}},
        {int_max, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jewish(c.sdn), c.date) << c.sdn;
    }
}

TEST(Jewish, ToSdnRefusesWhatIsNoDate) {
    const struct {
        JewishDate date;
        std::int32_t sdn;
    } cases[] = {
        {{0, 1, 1}, 0},
        {{int_min, 1, 1}, 0},
        {{5764, 1, 0}, 0},
        {{5764, 1, 31}, 0},
        {{5764, 0, 1}, 0},
        {{5764, 14, 1}, 0},
        {{1775132, 1, 1}, 0},
        {{int_max, 1, 1}, 0},
        {{1, 1, 1}, tishri_am1},
        {{1775131, 13, 29}, 648708935},
        // Month 7 of a common year is its Adar; the day is not held to its month.
        {{5764, 7, 10}, 2453068},
        {{5763, 13, 30}, 2452910},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JewishToSdn(c.date.year, c.date.month, c.date.day), c.sdn) << c.date;
    }
}

TEST(Jewish, ReportText) {
    const struct {
        std::int32_t sdn;
        const char* text;
    } cases[] = {
        {2451545, "Tevet 23, AM 5760"},  {2452703, "AdarI 30, AM 5763"},
        {2452704, "AdarII 1, AM 5763"},  {2453068, "Adar 10, AM 5764"},
        {2460670, "Kislev 24, AM 5785"}, {0, " 0, AM 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jewish_report_text(c.sdn), c.text) << c.sdn;
    }
}

// Every year of JewishToSdn's range, each 1 Tishri lies where its molad puts it.
TEST(Jewish, NewYearsFollowTheMolad) {
    Failures failures;
    for (std::int32_t year = 1; year <= 1775131; ++year) {
        const std::int64_t expected = new_year_sdn(year);
        const std::int32_t sdn = JewishToSdn(year, 1, 1);
        if (sdn != expected || jewish(sdn) != JewishDate{year, 1, 1} ||
            jewish(sdn - 1) != (year == 1 ? JewishDate{0, 0, 0} : JewishDate{year - 1, 13, 29})) {
            failures.add(sdn, ": 1 Tishri AM ", year, " expected on ", expected);
        }
    }
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

// Below 1 Tishri AM 1 there is no Hebrew date; from there on JewishToSdn leads back.
TEST(Jewish, RoundTripWholeRange) {
    const Failures found = tevo_test::sweep_in_two(
        first_sdn, last_sdn, [](std::int32_t lo, std::int32_t hi, Failures& failures) {
            for (std::int32_t sdn = lo; sdn <= hi; ++sdn) {
                const JewishDate d = jewish(sdn);
                if (sdn < tishri_am1) {
                    if (d != JewishDate{0, 0, 0}) {
                        failures.add(sdn, ": a date before AM 1");
                    }
                } else if (JewishToSdn(d.year, d.month, d.day) != sdn) {
                    failures.add(sdn, ": back to ", JewishToSdn(d.year, d.month, d.day));
                }
            }
        });
    EXPECT_EQ(found.count(), 0) << found.first();
}

// Walks day by day: each day follows its predecessor within the month or opens the
// next month, month 7 only in the years of a cycle that have 13 months; each month
// has its fixed length, and a year of 353, 354, 355 (common) or 383, 384, 385 days
// (leap), of which Heshvan takes 30 only in the longest and Kislev 29 only in the
// shortest.
class YearWalk {
  public:
    YearWalk(std::int32_t sdn, JewishDate first) : year_start_(sdn), last_(first) {}

    void step(std::int32_t sdn, const JewishDate& d, Failures& failures) {
        if (d.year == last_.year && d.month == last_.month && d.day == last_.day + 1) {
            if (d.day > 30) {
                failures.add(sdn, ": a month of 31 days");
            }
        } else if (d.day != 1 || !ends_month(sdn, failures)) {
            failures.add(sdn, ": does not follow the day before");
        } else if (d.month == 1) {
            if (d.year != last_.year + 1) {
                failures.add(sdn, ": a year skipped");
            }
            year_start_ = sdn;
        } else if (d.year != last_.year || d.month != next_month(last_.month, d.year)) {
            failures.add(sdn, ": a month skipped");
        }
        last_ = d;
    }

  private:
    static std::int32_t next_month(std::int32_t month, std::int32_t year) {
        return month == 6 && !leap(year) ? 8 : month + 1;
    }

    // Whether the day before `sdn`, last_, closes its month; a year's last month also
    // checks the year.
    bool ends_month(std::int32_t sdn, Failures& failures) {
        constexpr std::int32_t fixed_days[14] = {0,  30, 0,  0,  29, 30, 30,
                                                 29, 30, 29, 30, 29, 30, 29};
        switch (last_.month) {
        case 2:
            heshvan_ = last_.day;
            return last_.day == 29 || last_.day == 30;
        case 3:
            kislev_ = last_.day;
            return last_.day == 29 || last_.day == 30;
        case 6:
            return last_.day == (leap(last_.year) ? 30 : 29);
        case 13:
            check_year(sdn - year_start_, sdn, failures);
            return last_.day == fixed_days[13];
        default:
            return last_.day == fixed_days[last_.month];
        }
    }

    void check_year(std::int32_t days, std::int32_t sdn, Failures& failures) {
        const std::int32_t common_days = leap(last_.year) ? days - 30 : days;
        if (common_days < 353 || common_days > 355) {
            failures.add(sdn, ": a year of ", days, " days");
        }
        if ((heshvan_ == 30) != (common_days == 355) || (kislev_ == 29) != (common_days == 353)) {
            failures.add(sdn, ": Heshvan and Kislev do not fit a year of ", days, " days");
        }
    }

    std::int32_t year_start_;
    JewishDate last_;
    std::int32_t heshvan_ = 0;
    std::int32_t kislev_ = 0;
};

TEST(Jewish, YearsAndMonthsWholeRange) {
    // The second half starts on a 1 Tishri, reached by the first half's walk.
    const std::int32_t mid = JewishToSdn(jewish((tishri_am1 + last_sdn) / 2).year, 1, 1);
    const Failures found = tevo_test::sweep_in_two(
        tishri_am1, mid - 1, last_sdn, [mid](std::int32_t lo, std::int32_t hi, Failures& failures) {
            const JewishDate first = jewish(lo);
            if (first.month != 1 || first.day != 1) {
                failures.add(lo, ": the walk does not begin on 1 Tishri");
                return;
            }
            YearWalk walk(lo, first);
            for (std::int32_t sdn = lo + 1; sdn <= hi; ++sdn) {
                walk.step(sdn, jewish(sdn), failures);
            }
            if (hi == mid - 1) {
                walk.step(mid, jewish(mid), failures);
            }
        });
    EXPECT_EQ(found.count(), 0) << found.first();
}

} // namespace
