#include "dates/civil.h"

#include "dates/jdn_l.h"
#include "gregorian_oracle.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::int32_t gregorian = 0;

TEST(FloorDiv, RoundsTowardMinusInfinity) {
    const struct {
        std::int64_t dividend, divisor, quotient, remainder;
    } cases[] = {
        {7, 2, 3, 1},       {-7, 2, -4, 1},   {-8, 2, -4, 0},       {0, 5, 0, 0},
        {-1, 400, -1, 399}, {400, 400, 1, 0}, {-401, 400, -2, 399},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(floor_div(c.dividend, c.divisor), c.quotient) << c.dividend << " / " << c.divisor;
        EXPECT_EQ(floor_mod(c.dividend, c.divisor), c.remainder)
            << c.dividend << " % " << c.divisor;
    }
}

// The serial day numbers are Julian Day Numbers: the 32-bit Gregorian routines
// agree wherever they are exact, and the two conversions undo each other.
TEST(Civil, AgreesWithTheJulianDayNumbers) {
    constexpr std::int64_t first = -68'569, step = 997, count = 4'000;
    for (std::int64_t sdn = first; sdn < first + step * count; sdn += step) {
        const CivilDate date = civil_from_sdn(sdn);
        std::int32_t year = 0, month = 0, day = 0;
        jdnl_to_ymd(static_cast<std::int32_t>(sdn), &year, &month, &day, gregorian);
        EXPECT_EQ(date.year, tevo_test::astronomical_year(year)) << sdn;
        EXPECT_EQ(date.month, month) << sdn;
        EXPECT_EQ(date.day, day) << sdn;
        EXPECT_EQ(sdn_from_civil(date.year, date.month, date.day), sdn);
    }
}

TEST(Civil, FarYearsAndWeekdays) {
    // 1 January 2000 was JDN 2,451,545, a Saturday.
    EXPECT_EQ(sdn_from_civil(2000, 1, 1), 2'451'545);
    EXPECT_EQ(monday_weekday(2'451'545), 5);
    EXPECT_EQ(monday_weekday(0), 0);
    EXPECT_EQ(monday_weekday(-1), 6);
    // A day past the end of its month counts on into the next one.
    EXPECT_EQ(sdn_from_civil(2003, 2, 29), sdn_from_civil(2003, 3, 1));
    constexpr std::int64_t far = std::int64_t{1} << 40;
    for (const std::int64_t sdn : {far, -far}) {
        const CivilDate date = civil_from_sdn(sdn);
        EXPECT_EQ(sdn_from_civil(date.year, date.month, date.day), sdn);
    }
}

} // namespace
