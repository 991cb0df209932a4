#include "library/report_days.h"

#include "state/state.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The days run on across month and year ends, leap days and the start of the era,
// the weekday with them.
TEST(ReportDays, ShownDays) {
    const struct {
        GregDate selected;
        std::int32_t ahead;
        EventDay last;
    } cases[] = {
        {{14, 6, 2003, 0, 6, 0}, 0, {2003, 6, 14, 6}},
        {{14, 6, 2003, 0, 6, 0}, 7, {2003, 6, 21, 6}},
        {{28, 2, 2004, 0, 6, 0}, 1, {2004, 2, 29, 0}},
        {{28, 2, 2003, 0, 5, 0}, 1, {2003, 3, 1, 6}},
        {{28, 2, 1900, 0, 3, 0}, 1, {1900, 3, 1, 4}},
        {{31, 12, 2003, 0, 3, 0}, 1, {2004, 1, 1, 4}},
        {{31, 12, -1, 0, 5, 0}, 1, {1, 1, 1, 6}},
        {{1, 1, 2003, 0, 3, 0}, 366, {2004, 1, 2, 5}},
    };
    for (const auto& c : cases) {
        greg = c.selected;
        mopts = ModeOptions{};
        mopts.days_ahead = c.ahead;
        const ReportDays days = ReportDays::selected();
        ASSERT_EQ(days.size(), static_cast<std::size_t>(c.ahead) + 1);
        EXPECT_EQ(days[days.size() - 1].year, c.last.year);
        EXPECT_EQ(days[days.size() - 1].month, c.last.month);
        EXPECT_EQ(days[days.size() - 1].day, c.last.day);
        EXPECT_EQ(days[days.size() - 1].dow, c.last.dow);
    }
    mopts = ModeOptions{};
}

// Several days each have a label, the day in front of its events; one day has none.
TEST(ReportDays, LabelsOfSeveralDays) {
    const ReportDays one({2003, 6, 14, 6}, 0);
    EXPECT_FALSE(one.several());
    EXPECT_EQ(one.label(0), nullptr);
    EXPECT_FALSE(one.labels_lost());
    const ReportDays week({2003, 6, 14, 6}, 7);
    ASSERT_TRUE(week.several());
    ASSERT_EQ(week.size(), std::size_t{8});
    EXPECT_FALSE(week.labels_lost());
    ASSERT_NE(week.label(1), nullptr);
    EXPECT_EQ(*week.label(1), "Sun Jun 15 ");
    EXPECT_EQ(week.label(8), nullptr);
    EXPECT_EQ(week.wanted().size(), week.size());
    EXPECT_EQ(week.wanted()[7].day, 21);
}

} // namespace
