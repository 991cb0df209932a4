/*
 * Checks Gregorian date validation, day steps and epacts, the moon's phase and the days of the
 * French decade, first on chosen rows and for some also over long runs of years. Years are
 * numbered without a zero, so -1 is followed by 1, and much of the data probes that gap. The step
 * functions change their arguments in place, and the long walk lets `gregorian_check_date` judge
 * each date they reach.
 */
#include "dates/cal.h"

#include "dates/date_range.h"

#include <gtest/gtest.h>

namespace {

TEST(GregorianCheckDate, RefusesWhatNoCalendarHas) {
    // Before the era the leap rule applies to the year plus one: -1, -5 and -401 count as 0, -4
    // and -400 and are leap, while -101 counts as -100 and is not.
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

TEST(GregorianDayStep, AcrossMonthsYearsAndTheEra) {
    const struct {
        std::int32_t year, month, day;
        std::int32_t next_year, next_month, next_day;
    } cases[] = {
        {2003, 6, 14, 2003, 6, 15},
        {2003, 6, 30, 2003, 7, 1},
        {2003, 12, 31, 2004, 1, 1},
        {2004, 2, 28, 2004, 2, 29},
        {2004, 2, 29, 2004, 3, 1},
        {2003, 2, 28, 2003, 3, 1},
        {1900, 2, 28, 1900, 3, 1},
        {2000, 2, 28, 2000, 2, 29},
        {-1, 12, 31, 1, 1, 1},
        {-1, 2, 28, -1, 2, 29},
        {-2, 2, 28, -2, 3, 1},
        {-4713, 1, 1, -4713, 1, 2},
        {1465072, 12, 30, 1465072, 12, 31},
    };
    for (const auto& c : cases) {
        // Copies, because the steps overwrite them. Stepping back starts from the result of
        // stepping forward, so one row tests both directions.
        std::int32_t year = c.year, month = c.month, day = c.day;
        gregorian_day_after(year, month, day);
        EXPECT_EQ(year, c.next_year) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(month, c.next_month) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(day, c.next_day) << c.year << "-" << c.month << "-" << c.day;
        gregorian_day_before(year, month, day);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

// Over 800 years across the start of the era every day steps to a valid day and
// back, and the steps add up to the days of the years.
TEST(GregorianDayStep, StepsThroughEveryDay) {
    std::int32_t year = -400, month = 1, day = 1;
    std::int64_t days = 0;
    // Ends on reaching 1 January 401, with that last step counted. As there is no year 0, -400 to
    // -1 and 1 to 400 make 800 years.
    while (year < 401) {
        gregorian_day_after(year, month, day);
        ++days;
        ASSERT_EQ(gregorian_check_date(year, month, day), 1) << year << "-" << month << "-" << day;
        std::int32_t back_year = year, back_month = month, back_day = day;
        gregorian_day_before(back_year, back_month, back_day);
        gregorian_day_after(back_year, back_month, back_day);
        // Packs a date into one number; month and day stay below 10000, so different dates never
        // collide, even in negative years: 31 December -1 gives -10000 + 1231 = -8769.
        ASSERT_EQ(back_year * 10000 + back_month * 100 + back_day,
                  year * 10000 + month * 100 + day);
    }
    // 800 Gregorian years, two 400-year cycles of 146,097 days.
    EXPECT_EQ(days, 2 * 146'097);
    EXPECT_EQ(gregorian_month_length(-1, 2), 29);
    EXPECT_EQ(gregorian_month_length(1900, 2), 28);
    EXPECT_EQ(gregorian_month_length(2003, 9), 30);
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
    // Seven shares no factor with 19, so any 19 samples in a row meet every place of the 19-year
    // cycle.
    for (std::int32_t year = earliest_year; year <= latest_year; year += 7) {
        const std::int32_t epact = gregorian_epact(year);
        ASSERT_TRUE(epact >= 0 && epact <= 29) << year << ": " << epact;
    }
}

// Years before 1 continue the cycles: the epact steps by 11 (mod 30) from one year
// to the next within a century, as it does after year 1.
TEST(GregorianEpact, YearsBeforeOneContinueTheCycle) {
    // Adding 30 first keeps the remainder from going negative: year 1 has 19, so -1 must have (19
    // + 30 - 11) % 30 = 8.
    EXPECT_EQ(gregorian_epact(-1), (gregorian_epact(1) + 30 - 11) % 30);
    for (std::int32_t year = -99; year < -1; ++year) {
        const std::int32_t y = year + 1; // astronomical
        // C++ remainders take the sign of the dividend, hence the second reduction: year -2 is y =
        // -1, which becomes 18, so the step from -2 to -1 is passed over.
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
    // The days count from 1 to 10, not from 0, as in (day - 1) % 10 + 1: day 20 gives 10 and day
    // 21 gives 1.
    const std::int32_t days[] = {1, 9, 10, 11, 20, 21, 30};
    const std::int32_t decade_days[] = {1, 9, 10, 1, 10, 1, 10};
    for (std::size_t i = 0; i < std::size(days); ++i) {
        EXPECT_EQ(french_dow(days[i]), decade_days[i]) << days[i];
    }
}

} // namespace
