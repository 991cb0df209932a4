#include "library/event_view.h"

#include "library/event_library_fixture.h"

#include <cstring>
#include <string>

namespace {

using EventViewTest = EventLibraryTest;

std::string prefix(const EventView& view) {
    return std::string(view.year_prefix, view.year_prefix_length);
}

// The year's prefix has eight columns for the reader's years, more beyond them.
TEST_F(EventViewTest, YearPrefix) {
    const ReportDays days({2003, 6, 14, 6}, 0);
    const struct {
        std::int32_t year;
        const char* prefix;
    } cases[] = {
        {0, ""},
        {1929, "In 1929 "},
        {33, "In   33 "},
        {1, "In    1 "},
        {10, "In   10 "},
        {100, "In  100 "},
        {1000, "In 1000 "},
        {-1, "In   -1 "},
        {-44, "In  -44 "},
        {-999, "In -999 "},
        {9999, "In 9999 "},
        {12345, "In 12345 "},
        {-1000, "In -1000 "},
    };
    char text[] = "text";
    for (const auto& c : cases) {
        EventView view;
        EXPECT_TRUE(event_view({c.year, event_birthday, text}, days, true, view));
        EXPECT_EQ(prefix(view), c.prefix) << c.year;
        EXPECT_EQ(view.year, c.year);
    }
}

// Of several days each event has its day and label; the notes follow the ages and
// the moved leap day, as text only when the format wants them so.
TEST_F(EventViewTest, DayLabelNotesAndAges) {
    mopts.ages = 1;
    const ReportDays days({2003, 2, 28, 5}, 1);
    char text[] = "Ada";
    EventRecord record{1960, event_birthday, text};
    record.day_offset = 1;
    record.leap_day_moved = true;
    EventView view;
    ASSERT_TRUE(event_view(record, days, true, view));
    ASSERT_NE(view.day, nullptr);
    EXPECT_EQ(view.day->month, 3);
    EXPECT_TRUE(view.day_column);
    ASSERT_NE(view.day_label, nullptr);
    EXPECT_EQ(*view.day_label, "Sat Mar  1 ");
    EXPECT_EQ(view.notes, " (29 February, 43rd birthday)");
    EXPECT_TRUE(view.ages);
    EXPECT_EQ(view.years, 43);
    EXPECT_TRUE(view.leap_day_moved);
    EXPECT_EQ(view.kind, event_birthday);
    EXPECT_TRUE(view.own);
    EXPECT_EQ(view.text, text);
    // The same view again, for a format without notes as text.
    ASSERT_TRUE(event_view(record, days, false, view));
    EXPECT_EQ(view.day_label, nullptr);
    EXPECT_EQ(view.notes, "");
    EXPECT_EQ(view.years, 43);
    // No year: no age, and no notes but the leap day's.
    record.year = 0;
    ASSERT_TRUE(event_view(record, days, true, view));
    EXPECT_EQ(view.years, -1);
    EXPECT_EQ(view.notes, " (29 February)");
    record.shipped = true;
    ASSERT_TRUE(event_view(record, days, true, view));
    EXPECT_FALSE(view.own);
}

// A record whose day is none of the report's has no day, label nor notes.
TEST_F(EventViewTest, DayOutsideTheReport) {
    mopts.ages = 1;
    const ReportDays days({2003, 6, 14, 6}, 0);
    char text[] = "far";
    EventRecord record{1900, event_anniversary, text};
    record.day_offset = 3;
    EventView view;
    EXPECT_TRUE(event_view(record, days, true, view));
    EXPECT_EQ(view.day, nullptr);
    EXPECT_FALSE(view.day_column);
    EXPECT_EQ(view.notes, "");
    EXPECT_EQ(view.years, -1);
}

} // namespace
