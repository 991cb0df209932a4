/*
 * Holds date_supported to both ends of its range, to the gap at year 0 and to days the calendar
 * lacks.
 */
#include "dates/date_range.h"

#include <gtest/gtest.h>

namespace {

// A date must pass on both counts: 29 February 2003 lies inside the range and is still refused,
// and the extreme years must not wrap into it.
TEST(DateSupported, EdgesOfTheRange) {
    const struct {
        std::int32_t year, month, day;
        bool supported;
    } cases[] = {
        {earliest_year, 1, 1, true},
        {earliest_year - 1, 12, 31, false},
        {latest_year, 12, 31, true},
        {latest_year + 1, 1, 1, false},
        {-1, 12, 31, true},
        {0, 1, 1, false},
        {1, 1, 1, true},
        {2003, 2, 29, false},
        {2004, 2, 29, true},
        {2003, 13, 1, false},
        {INT32_MIN, 1, 1, false},
        {INT32_MAX, 1, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(date_supported(c.year, c.month, c.day), c.supported)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

} // namespace
