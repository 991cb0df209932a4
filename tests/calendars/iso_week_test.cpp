/*
 * Tests the conversion between serial day numbers and ISO week dates, with the week and weekday
 * carried in the month and day fields of Ymd. Years are counted with a year 0 and negative years
 * before it. The expected successor of a day comes from next_day, which derives the number of
 * weeks in a year from the weekday of its 1 January, so the sweeps do not lean on the library's
 * own arithmetic.
 */
#include "calendars/iso_week.h"

#include "day_sweep.h"
#include "gregorian_oracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using tevo_test::Ymd;

constexpr std::int32_t first_sdn = 38;       // 1 January 4713 BC
constexpr std::int32_t last_sdn = 536827985; // 31 December 1,465,072
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

Ymd iso_week(std::int32_t sdn) {
    Ymd d{};
    SdnToIsoWeek(sdn, &d.year, &d.month, &d.day);
    return d;
}

std::int32_t back(const Ymd& d) {
    return IsoWeekToSdn(d.year, d.month, d.day);
}

// A year has 53 weeks when it begins on a Thursday, or on a Wednesday in a leap year.
// Gauss's rule for the weekday of 1 January, 0 for Sunday.
std::int32_t weekday_of_january_1(std::int64_t year) {
    // In C++ the remainder takes the sign of the dividend, so years before 1 need the second step:
    // -1 % 4 is -1, and the lambda turns it into 3.
    const auto mod = [](std::int64_t a, std::int64_t b) { return (a % b + b) % b; };
    return static_cast<std::int32_t>(
        mod(1 + 5 * mod(year - 1, 4) + 4 * mod(year - 1, 100) + 6 * mod(year - 1, 400), 7));
}

// A week belongs to the year that holds its Thursday, so a long year is one with 53 Thursdays.
// 2004 begins on a Thursday (1 + 15 + 12 + 18 = 46, remainder 4) and has 53 weeks; 2003 begins on
// a Wednesday but is no leap year and has 52.
bool long_year(std::int64_t year) {
    const std::int32_t weekday = weekday_of_january_1(year);
    constexpr std::int32_t wednesday = 3;
    constexpr std::int32_t thursday = 4;
    return weekday == thursday || (weekday == wednesday && tevo_test::gregorian_leap(year));
}

Ymd next_day(Ymd d) {
    if (++d.day > 7) {
        d.day = 1;
        // The length belongs to the year being left, so it is asked for before the year moves on.
        if (++d.month > (long_year(d.year) ? 53 : 52)) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

TEST(IsoWeek, ConvertsKnownDays) {
    const struct {
        std::int32_t sdn;
        Ymd date;
    } cases[] = {
        {2452805, {2003, 24, 6}}, // 14 June 2003
        {2452894, {2003, 37, 4}}, // 11 September 2003
        {2451545, {1999, 52, 6}}, // 1 January 2000
        {2454830, {2009, 1, 1}},  // 29 December 2008
        {2455200, {2009, 53, 7}}, // 3 January 2010
        {2453371, {2004, 53, 5}}, // 31 December 2004
        {2453372, {2004, 53, 6}}, // 1 January 2005
        {1721426, {1, 1, 1}},     // 1 January of year 1, a Monday
        {1721425, {0, 52, 7}},    // 31 December 1 BC
        {0, {-4713, 48, 1}},      // 24 November 4714 BC
        {int_min, {-5884323, 19, 6}}, {int_max, {5874898, 23, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iso_week(c.sdn), c.date) << c.sdn;
    }
}

TEST(IsoWeek, ToSdnRefusesWhatIsNoDate) {
    const struct {
        Ymd date;
        std::int32_t sdn;
    } cases[] = {
        {{2003, 0, 1}, 0},           {{2003, 53, 1}, 0},    {{2004, 53, 7}, 2453373},
        {{2003, 1, 0}, 0},           {{2003, 1, 8}, 0},     {{2009, 1, 1}, 2454830},
        {{5874898, 23, 2}, int_max}, {{5874898, 23, 3}, 0}, {{-5884323, 19, 6}, int_min},
        {{-5884323, 19, 5}, 0},      {{int_max, 1, 1}, 0},  {{int_min, 1, 1}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(back(c.date), c.sdn) << c.date;
    }
}

TEST(IsoWeek, ReportText) {
    const struct {
        std::int32_t sdn;
        // Years have at least four digits, and those past 9999 carry a plus sign.
        const char* text;
    } cases[] = {
        {2452805, "2003-W24-6"}, {1721426, "0001-W01-1"},   {1721425, "0000-W52-7"},
        {0, "-4713-W48-1"},      {5373487, "+10000-W01-1"}, {int_max, "+5874898-W23-2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iso_week_report_text(c.sdn), c.text) << c.sdn;
    }
}

void sweep(std::int32_t stride) {
    const auto failures =
        tevo_test::sweep_days(first_sdn, last_sdn, stride, iso_week, back, next_day);
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

TEST(IsoWeek, DayByDayAndBackSampled) {
    // 9973 leaves 5 when divided by 7, so successive samples move through all seven weekdays.
    sweep(9973);
}

TEST(IsoWeek, DayByDayAndBackWholeRange) {
    sweep(1);
}

} // namespace
