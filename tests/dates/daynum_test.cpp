/*
 * Checks the day functions on known dates, then walks each supported date in order. The walk ties
 * three results together: the serial number must rise by one, the weekday must follow from it, and
 * the day of the year must match a count kept here. gregorian_check_date decides where a month
 * ends.
 */
#include "dates/daynum.h"

#include "dates/cal.h"
#include "dates/date_range.h"
#include "dates/jdn_l.h"

#include <gtest/gtest.h>

namespace {

// The meaning of expected changes with the test: a weekday, a day or week number, a validity flag
// or a phase.
struct DateCase {
    std::int32_t year, month, day;
    std::int32_t expected;
};

// Sunday is 0 and Saturday 6: 31 December of -1 gives 0, and 1 January of 1, the next day, gives
// 1.
TEST(Dow, KnownDays) {
    const DateCase cases[] = {
        {1, 1, 1, 1},    {2003, 6, 14, 6}, {2003, 1, 1, 3},  {2000, 1, 1, 6},      {1752, 9, 14, 4},
        {-1, 12, 31, 0}, {-44, 3, 15, 5},  {-4713, 1, 1, 4}, {1465072, 12, 31, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dow(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month;
    }
}

TEST(Daynum, DayOfTheYear) {
    const DateCase cases[] = {
        {2003, 6, 14, 165},  {2000, 3, 1, 61},    {1900, 3, 1, 60},  {2000, 12, 31, 366},
        {2004, 12, 31, 366}, {1900, 12, 31, 365}, {-1, 12, 31, 366}, {-2, 12, 31, 365},
        {-5, 3, 1, 61},      {-101, 3, 1, 60},    {-401, 3, 1, 61},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(daynum(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month;
    }
}

// Week 1 may be short. 2000 began on a Saturday, so 1 January filled week 1 alone, and Sunday 31
// December, day 366, opens week 54.
TEST(Weeknum, WeeksBeginOnSunday) {
    const DateCase cases[] = {
        {2003, 6, 14, 24}, {2003, 1, 1, 1}, {2003, 1, 4, 1}, {2003, 1, 5, 2}, {2000, 12, 31, 54},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(weeknum(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month;
    }
}

// Year 0 counts as a leap year here, whereas gregorian_check_date refuses it.
TEST(ValiDate, MonthAndDayOnly) {
    const DateCase cases[] = {
        {2003, 2, 29, 0}, {2004, 2, 29, 1}, {1900, 2, 29, 0}, {2000, 2, 29, 1},  {0, 2, 29, 1},
        {0, 1, 1, 1},     {2003, 0, 1, 0},  {2003, 13, 1, 0}, {2003, -1, 1, 0},  {2003, 4, 31, 0},
        {2003, 4, 30, 1}, {2003, 1, 0, 0},  {2003, 1, -1, 0}, {2003, 12, 31, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valiDate(c.year, c.month, c.day), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Moonphase, ByScalarDayCount) {
    const DateCase cases[] = {{2003, 6, 14, 4}, {2000, 1, 6, 0}, {2000, 1, 21, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(moonphase(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month;
    }
}

// Over every supported date: the day of the week follows the serial day number, and
// the day of the year runs from 1 on each 1 January.
TEST(Dow, FollowsSerialDayNumberWholeRange) {
    int failures = 0;
    // One less than the first number, so the first date meets the same test as the rest.
    std::int32_t previous_jdn = ymd_to_jdnl(earliest_year, 1, 1, 0) - 1;
    for (std::int32_t year = earliest_year; year <= latest_year && failures < 5; ++year) {
        if (year == 0) {
            continue;
        }
        std::int32_t day_of_year = 0;
        for (std::int32_t month = 1; month <= 12; ++month) {
            // The loop ends at the first day refused, so no month lengths are needed here.
            for (std::int32_t day = 1; gregorian_check_date(year, month, day); ++day) {
                const std::int32_t jdn = ymd_to_jdnl(year, month, day, 0);
                ++day_of_year;
                // Number 0 is a Monday, hence the + 1: for 14 June 2003, 2452806 % 7 = 6, a
                // Saturday.
                if (jdn != previous_jdn + 1 || dow(year, month, day) != (jdn + 1) % 7 ||
                    daynum(year, month, day) != day_of_year) {
                    ADD_FAILURE() << year << "-" << month << "-" << day;
                    ++failures;
                }
                previous_jdn = jdn;
            }
        }
    }
}

} // namespace
