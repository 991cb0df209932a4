/*
 * Checks shire_date, which turns a Gregorian year and day of the year into a Shire record, and the
 * report text made from the same arguments. Tables fix single days, common years and leap years.
 * The whole-range test then walks the Gregorian years in order and compares each record with
 * next_day, a separate statement of the Shire calendar that steps from the previous record.
 * shire_date returns a pointer to one shared record, so the tests copy the record before they call
 * again.
 */
#include "calendars/shire.h"

#include "dates/date_range.h"
#include "gregorian_oracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

// Stands at global scope beside shire_tm, where the lookup from inside the EXPECT_EQ templates
// finds it; in the unnamed namespace below it would be missed.
static bool operator==(const shire_tm& a, const shire_tm& b) {
    return a.month == b.month && a.year == b.year && a.day == b.day && a.weekday == b.weekday &&
           a.yday == b.yday && a.holiday == b.holiday;
}

// Prints the fields in the order of the braced records below: month, year, day, weekday, yday,
// holiday.
static std::ostream& operator<<(std::ostream& out, const shire_tm& t) {
    return out << "{month " << t.month << ", year " << t.year << ", day " << t.day << ", weekday "
               << t.weekday << ", yday " << t.yday << ", holiday " << t.holiday << "}";
}

namespace {

// The Shire reckoning takes the Gregorian leap rule.
using tevo_test::gregorian_leap;

// Historical Gregorian years: 1 BC (-1) takes the leap rule as year 0.
std::int32_t gregorian_year_length(std::int32_t year) {
    return gregorian_leap(tevo_test::astronomical_year(year)) ? 366 : 365;
}

// Day of the year from 0, the argument shire_date takes.
std::int32_t yday_of(std::int32_t year, std::int32_t month, std::int32_t day) {
    // For 23 June 2003 this is 22 plus the 151 days of January to May, 173.
    std::int32_t yday = day - 1;
    for (std::int32_t m = 1; m < month; ++m) {
        yday += tevo_test::gregorian_month_length(tevo_test::astronomical_year(year), m);
    }
    return yday;
}

shire_tm shire_of(std::int32_t year, std::int32_t month, std::int32_t day) {
    // Copies the shared record, so the result survives later calls.
    return *shire_date(year, month, day, yday_of(year, month, day));
}

std::string text_of(std::int32_t year, std::int32_t month, std::int32_t day) {
    return shire_report_text(year, month, day, yday_of(year, month, day));
}

// The Shire year runs 5464 ahead of the Gregorian one until 2 Yule and 5465 from then on. The leap
// rule goes by the Shire number: 7564 is a leap year though 2100 is not, so 23 June 2100 is
// Overlithe. Such differences move 1 January, which is 9 Afteryule in 2003, 8 in 2206 and 9 again
// in 2300.
TEST(Shire, ReportText) {
    struct Case {
        std::int32_t year, month, day;
        const char* text;
    };
    const Case cases[] = {
        {2002, 12, 23, "Sterrendei 2 Yule 7467"},
        {2003, 1, 1, "Monendei 9 Afteryule 7467"},
        {2003, 6, 22, "Highdei 1 Lithe 7467"},
        {2003, 6, 23, "Midyear's day 7467"},
        {2003, 6, 24, "Sterrendei 2 Lithe 7467"},
        {2003, 12, 22, "Highdei 1 Yule 7467"},
        {2003, 12, 23, "Sterrendei 2 Yule 7468"},
        {2003, 12, 31, "Sunnendei 8 Afteryule 7468"},
        {2004, 1, 1, "Monendei 9 Afteryule 7468"},
        {2004, 6, 23, "Overlithe 7468"},
        {2004, 6, 24, "Sterrendei 2 Lithe 7468"},
        {2100, 6, 23, "Overlithe 7564"},
        {2100, 6, 24, "Sterrendei 2 Lithe 7564"},
        {2205, 12, 31, "Sterrendei 7 Afteryule 7670"},
        {2206, 1, 1, "Sunnendei 8 Afteryule 7670"},
        {2206, 1, 2, "Monendei 9 Afteryule 7670"},
        {2206, 1, 3, "Trewesdei 10 Afteryule 7670"},
        {2300, 1, 1, "Monendei 9 Afteryule 7764"},
        {-1, 12, 31, "Sunnendei 8 Afteryule 5465"},
        {1, 1, 1, "Monendei 9 Afteryule 5465"},
        {earliest_year, 1, 1, "Trewesdei 10 Afteryule 752"},
        {latest_year, 12, 31, "Sunnendei 8 Afteryule 1470537"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_of(c.year, c.month, c.day), c.text)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Shire, CommonYearsMapAlike) {
    // Days of the Gregorian year from 0, the Shire date and the Shire year less the
    // Gregorian year.
    struct Row {
        std::int32_t yday;
        shire_tm date;
        std::int32_t year_offset;
    };
    // The Shire day of the year counts from 1 and runs 10 ahead of the argument: 0 gives 10 and
    // 355 gives 365. Argument 356 is 2 Yule, day 1 of the next year, hence the offset 5465.
    const Row rows[] = {
        {0, {1, 0, 9, 3, 10, 0}, 5464},      {171, {6, 0, 30, 6, 181, 0}, 5464},
        {172, {0, 0, 0, 7, 182, 2}, 5464},   {173, {0, 0, 0, 0, 183, 3}, 5464},
        {174, {0, 0, 0, 1, 184, 5}, 5464},   {175, {7, 0, 1, 2, 185, 0}, 5464},
        {354, {12, 0, 30, 6, 364, 0}, 5464}, {355, {0, 0, 0, 7, 365, 6}, 5464},
        {356, {0, 0, 0, 1, 1, 1}, 5465},     {357, {1, 0, 1, 2, 2, 0}, 5465},
        {364, {1, 0, 8, 2, 9, 0}, 5465},
    };
    for (const std::int32_t year : {2001, 2002, 2003, 2005, 2006, 2007}) {
        for (const Row& row : rows) {
            shire_tm expected = row.date;
            // The table leaves the year at 0, since it is the one field that differs between these
            // years.
            expected.year = year + row.year_offset;
            EXPECT_EQ(*shire_date(year, 1, 1, row.yday), expected) << year << " day " << row.yday;
        }
    }
}

TEST(Shire, LeapYearRecord) {
    EXPECT_EQ(shire_of(2004, 6, 23), (shire_tm{0, 7468, 0, 0, 184, 4}));  // Overlithe
    // In a leap year 22 December is day 356 from 0, and Overlithe has pushed 1 Yule to day 366.
    EXPECT_EQ(shire_of(2004, 12, 22), (shire_tm{0, 7468, 0, 7, 366, 6})); // 1 Yule
}

TEST(Shire, ReturnsOneRecordThatEachCallReplaces) {
    shire_tm* first = shire_date(2003, 6, 23, 173);
    // The copy has to come before the second call, which overwrites what first points to.
    const shire_tm midyear = *first;
    shire_tm* second = shire_date(2003, 1, 1, 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(midyear.holiday, 3);
    EXPECT_EQ(second->holiday, 0);
    EXPECT_EQ(second->day, 9);
}

TEST(Shire, IgnoresMonthAndDay) {
    const shire_tm expected = *shire_date(2003, 6, 22, 172);
    EXPECT_EQ(*shire_date(2003, 0, 0, 172), expected);
    EXPECT_EQ(*shire_date(2003, -7, 99, 172), expected);
}

// The Shire day after `t`, given the weekday of the last day that had one.
shire_tm next_day(const shire_tm& t, std::int32_t last_weekday) {
    // Starts as a holiday with no month or day; the branches fill in what differs. The weekday
    // wraps from 7 to 1.
    shire_tm next{0, t.year, 0, last_weekday % 7 + 1, t.yday + 1, 0};
    // A holiday has day 0, which is also below 30, so holiday must be tested as well or 2 Yule
    // would be followed by day 1 of month 0.
    if (t.holiday == 0 && t.day < 30) {
        next.month = t.month;
        next.day = t.day + 1;
    } else if (t.holiday == 0 && t.month == 6) {
        next.holiday = 2; // 1 Lithe
    } else if (t.holiday == 0 && t.month == 12) {
        next.holiday = 6; // 1 Yule
    } else if (t.holiday == 0) {
        next.month = t.month + 1;
        next.day = 1;
    } else if (t.holiday == 1 || t.holiday == 5) { // 2 Yule, 2 Lithe
        next.month = t.holiday == 1 ? 1 : 7;
        next.day = 1;
    } else if (t.holiday == 2) {
        next.holiday = 3; // Midyear's day
        // Midyear's day and Overlithe stand outside the week. The caller keeps the 7 of 1 Lithe as
        // last_weekday, so 2 Lithe comes out as 7 % 7 + 1 = 1.
        next.weekday = 0;
    } else if (t.holiday == 3 && gregorian_leap(t.year)) {
        next.holiday = 4; // Overlithe
        next.weekday = 0;
    } else if (t.holiday == 3 || t.holiday == 4) {
        next.holiday = 5;
    } else { // 1 Yule
        // Replaces the whole record: 2 Yule opens the next year as day 1, on weekday 1.
        next = {0, t.year + 1, 0, 1, 1, 1};
    }
    return next;
}

TEST(Shire, EveryDayFollowsTheDayBeforeWholeRange) {
    shire_tm previous = *shire_date(earliest_year, 1, 1, 0);
    EXPECT_EQ(previous, (shire_tm{1, 752, 10, 4, 11, 0}));
    std::int32_t last_weekday = previous.weekday;
    std::int32_t failures = 0;
    std::int32_t year_ends = 0;
    for (std::int32_t year = earliest_year; year <= latest_year; ++year) {
        if (year == 0) {
            continue;
        }
        const std::int32_t length = gregorian_year_length(year);
        // The first day of the range is already in previous, so the first year starts at its
        // second day.
        for (std::int32_t yday = year == earliest_year ? 1 : 0; yday < length; ++yday) {
            const shire_tm date = *shire_date(year, 1, 1, yday);
            const shire_tm expected = next_day(previous, last_weekday);
            const bool ends_year = date.holiday == 1;
            const bool good =
                date == expected &&
                (!ends_year || previous.yday == (gregorian_leap(previous.year) ? 366 : 365));
            // Counts all failures but prints the first three.
            if (!good && ++failures <= 3) {
                ADD_FAILURE() << year << " day " << yday << ": " << date << " after " << previous;
            }
            year_ends += ends_year;
            // Steps on from the record received, not the one expected, so a single wrong day does
            // not spoil the rest of the walk.
            previous = date;
            if (date.weekday != 0) {
                last_weekday = date.weekday;
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(previous, (shire_tm{1, 1470537, 8, 2, 9, 0}));
    // One 2 Yule for each change of year from 752 to 1470537, so a skipped or doubled year shows
    // up here.
    EXPECT_EQ(year_ends, 1470537 - 752);
}

} // namespace
