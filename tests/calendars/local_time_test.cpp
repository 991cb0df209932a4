/*
 * Checks the clock helpers against fixed numbers: rounding seconds since 1970 to a minute, then
 * turning moments into local time or Julian days and back.
 */
#include "calendars/local_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

// A tie goes to the later minute on both sides of zero: 30 gives 60, -30 gives 0.
TEST(LocalTime, NearestMinuteBeforeAndAfter1970) {
    const struct {
        std::int64_t seconds, minute;
    } cases[] = {
        {0, 0},
        {29, 0},
        {30, 60},
        {89, 60},
        {90, 120},
        {-1, 0},
        {-30, 0},
        {-31, -60},
        {-89, -60},
        {-90, -60},
        {-91, -120},
        // The quarter of 4 October 1901, 20:52:32 UT, is 20:53.
        {-2153531248, -2153531220},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nearest_minute(c.seconds), c.minute) << c.seconds;
    }
}

TEST(LocalTime, MinuteWithItsZone) {
    setenv("TZ", "Europe/Vienna", 1);
    tzset();
    const auto minute = local_minute(1055589354); // 14 June 2003, 11:15:54 UT
    // Stops the test when empty, because the lines below dereference it.
    ASSERT_NE(minute, std::nullopt);
    EXPECT_EQ(minute->time.tm_hour, 13);
    EXPECT_EQ(minute->time.tm_min, 16);
    EXPECT_STREQ(minute->zone, "CEST");
    EXPECT_EQ(local_moment(2452805, 12), 1055584800); // noon CEST that day
    EXPECT_DOUBLE_EQ(jd_of(0), 2440587.5);
    EXPECT_EQ(seconds_of(2440588.0), 43200);
}

} // namespace
