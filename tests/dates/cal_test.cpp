/*
 * Checks the Gregorian date check, the epact, the moon phase text and the French day of the
 * decade. Known values come from tables; the epact is also held to its range and to its yearly
 * step. Years are historical, with -1 directly before 1, so the leap and epact cases before year 1
 * shift by one to count astronomically.
 */
#include "dates/cal.h"

#include "dates/date_range.h"

#include <gtest/gtest.h>

namespace {

// Years -1, -5 and -401 stand for 0, -4 and -400 and are leap; -101 stands for -100, a common
// century. Year 0 itself is refused, while 9999999 passes, so this check sets no such upper limit.
TEST(GregorianCheckDate, RefusesWhatNoCalendarHas) {
    const struct {
        std::int32_t year, month, day;
        std::int32_t valid;
    } cases[] = {
        {1900, 2, 29, 0}, {2003, 2, 29, 0}, {2000, 2, 29, 1},   {2004, 2, 29, 1}, {2003, 0, 1, 0},
        {2003, 13, 1, 0}, {2003, 1, 0, 0},  {2003, 1, -1, 0},   {2003, 4, 31, 0}, {2003, 12, 31, 1},
        {0, 1, 1, 0},     {-1, 1, 1, 1},    {-1, 2, 29, 1},     {-5, 2, 29, 1},   {-401, 2, 29, 1},
        {-2, 2, 29, 0},   {-101, 2, 29, 0}, {9999999, 1, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gregorian_check_date(c.year, c.month, c.day), c.valid)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(GregorianEpact, IsAlwaysAnEpact) {
    const struct {
        std::int32_t year, epact;
    } cases[] = {
        {2003, 27},
        {2000, 24},
        {2100, 19},
        {1800, 4},
        {1, 19},
        // A reduction that went negative is brought back into [0, 29].
        {1900, 29},
        {1995, 29},
        {2014, 29},
        {2033, 29},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gregorian_epact(c.year), c.epact) << c.year;
    }
    // A step of 7 shares no factor with 19, so the loop still meets each place of the 19-year
    // cycle.
    for (std::int32_t year = earliest_year; year <= latest_year; year += 7) {
        const std::int32_t epact = gregorian_epact(year);
        ASSERT_TRUE(epact >= 0 && epact <= 29) << year << ": " << epact;
    }
}

// Years before 1 continue the cycles: the epact steps by 11 (mod 30) from one year
// to the next within a century, as it does after year 1.
TEST(GregorianEpact, YearsBeforeOneContinueTheCycle) {
    // Year -1 comes directly before 1, so its epact is (19 + 30 - 11) % 30 = 8; the 30 keeps the
    // difference from going negative.
    EXPECT_EQ(gregorian_epact(-1), (gregorian_epact(1) + 30 - 11) % 30);
    for (std::int32_t year = -99; year < -1; ++year) {
        const std::int32_t y = year + 1; // astronomical
        // Adding 19 makes the remainder non-negative: year -2 has y = -1, which gives 18, so its
        // step to -1 is left out.
        if (((y % 19) + 19) % 19 == 18) {
            continue; // the cycle restarts: a jump of 12
        }
        EXPECT_EQ(gregorian_epact(year + 1), (gregorian_epact(year) + 11) % 30) << year;
    }
}

TEST(GregorianMoonPhase, KnownDays) {
    const struct {
        std::int32_t year, day_of_year;
        const char* phase;
    } cases[] = {
        {2003, 165, "full"}, {2000, 6, "new"},  {2000, 21, "full"},
        {2003, 30, "new"},   {2014, 1, "new"},  {2014, 16, "full"},
        {2014, 29, "new"},   {2014, 60, "new"}, {2014, 75, "full"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(moon_report_text(c.year, c.day_of_year), c.phase)
            << c.year << " day " << c.day_of_year;
    }
}

TEST(FrenchDow, DaysOfTheDecade) {
    const std::int32_t days[] = {1, 9, 10, 11, 20, 21, 30};
    // The tenth day is 10 and not 0: 20 gives 10, and 21 starts again at 1.
    const std::int32_t decade_days[] = {1, 9, 10, 1, 10, 1, 10};
    for (std::size_t i = 0; i < std::size(days); ++i) {
        EXPECT_EQ(french_dow(days[i]), decade_days[i]) << days[i];
    }
}

} // namespace
