#include "dates/scaldate.h"

#include "gregorian_oracle.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace {

// The end of the domain: 31 December of last_year.
constexpr std::uint32_t last_year = 5879610;
constexpr std::int32_t last_scalar = 2147483455;

struct Ymd {
    std::uint32_t year, month, day;
    bool operator==(const Ymd&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ymd& date) {
    return out << date.year << "-" << date.month << "-" << date.day;
}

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
        {{last_year, 12, 31}, last_scalar},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ymd_to_scalar(c.date.year, c.date.month, c.date.day), c.scalar) << c.scalar;
        EXPECT_EQ(from_scalar(c.scalar), c.date) << c.scalar;
    }
}

// The count of 1 January of `year`, worked out apart from the code under test: one
// for each day of the years before, with a leap day every fourth year but the
// centuries not divisible by 400.
std::int64_t first_of_year(std::int64_t year) {
    const std::int64_t before = year - 1;
    return 365 * before + before / 4 - before / 100 + before / 400 + 1;
}

// Walks the calendar dates of years [first, last]: each date must give the count
// after the previous date's, the first from first_of_year, and the count must give
// the date back. Where the walk ends the domain, it must end on its last count.
void round_trip_years(std::uint32_t first, std::uint32_t last, tevo_test::Failures& failures) {
    std::int64_t expected = first_of_year(first);
    for (std::uint32_t year = first; year <= last; ++year) {
        const bool leap = tevo_test::gregorian_leap(year);
        for (std::uint32_t month = 1; month <= months_in_year; ++month) {
            const auto length = static_cast<std::uint32_t>(
                tevo_test::month_length(static_cast<std::int32_t>(month), leap));
            for (std::uint32_t day = 1; day <= length; ++day, ++expected) {
                const Ymd date{year, month, day};
                const std::int32_t scalar = ymd_to_scalar(year, month, day);
                const Ymd back = from_scalar(static_cast<std::int32_t>(expected));
                if (scalar != expected || back != date) {
                    failures.add(date, ": ", scalar, " (expected ", expected, "), back to ", back);
                }
            }
        }
    }
    if (last == last_year && expected - 1 != last_scalar) {
        failures.add("the walk ends on ", expected - 1, ", not on ", last_scalar);
    }
}

// A share of the walk small enough for quick runs.
TEST(ScalarToYmd, RoundTripOverTheFirstYears) {
    tevo_test::Failures failures;
    round_trip_years(1, 14699, failures);
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

TEST(ScalarToYmd, RoundTripWholeRange) {
    const tevo_test::Failures failures = tevo_test::sweep_in_two(1u, last_year, round_trip_years);
    EXPECT_EQ(failures.count(), 0) << failures.first();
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
