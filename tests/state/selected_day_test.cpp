#include "state/selected_day.h"

#include "dates/date_range.h"
#include "state/state.h"

#include <gtest/gtest.h>

namespace {

// The numbers the report reads, at the edges of the range and on ordinary days.
TEST(SelectDay, DerivesTheDaysNumbers) {
    const struct {
        std::int32_t year, month, day;
        std::int32_t daynum, dow, jdn;
    } cases[] = {
        {2003, 6, 14, 165, 6, 2452805},  {2000, 1, 1, 1, 6, 2451545},
        {2004, 12, 31, 366, 5, 2453371}, {-44, 3, 15, 74, 5, 1705428},
        {earliest_year, 1, 1, 1, 4, 38}, {latest_year, 12, 31, 366, 2, 536827985},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        greg = {};
        ASSERT_TRUE(select_day(c.year, c.month, c.day));
        EXPECT_EQ(greg.year, c.year);
        EXPECT_EQ(greg.month, c.month);
        EXPECT_EQ(greg.day, c.day);
        EXPECT_EQ(greg.daynum, c.daynum);
        EXPECT_EQ(greg.dow, c.dow);
        EXPECT_EQ(greg.jdn, c.jdn);
    }
}

// A date out of the range or of its month is refused and leaves the record as it
// stood, so that the refusal can name what was asked for.
TEST(SettleSelectedDay, RefusesAndKeepsTheRecord) {
    const GregDate refused[] = {
        {29, 2, 2003, 7, 7, 7},
        {31, 12, earliest_year - 1, 7, 7, 7},
        {1, 1, latest_year + 1, 7, 7, 7},
        {1, 1, 0, 7, 7, 7},
        {0, 6, 2003, 7, 7, 7},
    };
    for (const GregDate& date : refused) {
        SCOPED_TRACE(testing::Message() << date.year << "-" << date.month << "-" << date.day);
        greg = date;
        EXPECT_FALSE(settle_selected_day());
        EXPECT_EQ(greg.year, date.year);
        EXPECT_EQ(greg.month, date.month);
        EXPECT_EQ(greg.day, date.day);
        EXPECT_EQ(greg.daynum, 7);
        EXPECT_EQ(greg.dow, 7);
        EXPECT_EQ(greg.jdn, 7);
    }
}

} // namespace
