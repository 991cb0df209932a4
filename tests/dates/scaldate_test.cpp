#include "dates/scaldate.h"

#include <gtest/gtest.h>

namespace {

struct Ymd {
    std::uint32_t year, month, day;
    bool operator==(const Ymd&) const = default;
};

Ymd from_scalar(std::int32_t scalar) {
    Ymd date{};
    scalar_to_ymd(scalar, &date.year, &date.month, &date.day);
    return date;
}

TEST(IsLeap, CenturiesAndYearZero) {
    const struct {
        std::uint32_t year;
        std::int32_t leap;
    } cases[] = {{0, 1},    {1, 0},    {4, 1},    {100, 0},  {400, 1},
                 {1900, 0}, {2000, 1}, {2003, 0}, {2004, 1}, {2100, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(isleap(c.year), c.leap) << c.year;
    }
}

TEST(YmdToScalar, KnownDays) {
    const struct {
        Ymd date;
        std::int32_t scalar;
    } cases[] = {
        {{1, 1, 1}, 1},
        {{1, 2, 28}, 59},
        {{1, 3, 1}, 60},
        {{2000, 3, 1}, 730180},
        {{2003, 6, 14}, 731380},
        {{14700, 1, 10}, 5368709},
        {{5879610, 12, 31}, 2147483455},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ymd_to_scalar(c.date.year, c.date.month, c.date.day), c.scalar) << c.scalar;
        if (c.scalar <= 5368709) {
            EXPECT_EQ(from_scalar(c.scalar), c.date) << c.scalar;
        }
    }
}

// Every day of scalar_to_ymd's domain, walked as calendar dates: the count rises by
// one a day and converts back to the same date.
TEST(ScalarToYmd, RoundTripOverItsDomain) {
    constexpr std::uint32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::int32_t expected = 1;
    int failures = 0;
    for (Ymd date{1, 1, 1}; expected <= 5368709 && failures < 5;) {
        const std::int32_t scalar = ymd_to_scalar(date.year, date.month, date.day);
        if (scalar != expected || !(from_scalar(scalar) == date)) {
            ADD_FAILURE() << date.year << "-" << date.month << "-" << date.day;
            ++failures;
        }
        ++expected;
        const std::uint32_t length =
            lengths[date.month - 1] + (date.month == 2 && isleap(date.year));
        if (++date.day > length) {
            date.day = 1;
            if (++date.month > 12) {
                date.month = 1;
                ++date.year;
            }
        }
    }
}

TEST(SameCalendarYear, MovesYearsBeforeOneByWholeCycles) {
    const struct {
        std::int32_t historical;
        std::uint32_t year;
    } cases[] = {{1, 1},    {2003, 2003}, {-1, 400},   {0, 400},
                 {-2, 399}, {-400, 1},    {-401, 400}, {-4713, 88}};
    for (const auto& c : cases) {
        EXPECT_EQ(same_calendar_year(c.historical), c.year) << c.historical;
    }
}

} // namespace
