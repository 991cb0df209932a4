/*
 * Checks the wording put beside an event: the years since it, the ordinal or plain count made of
 * them, the bracketed notes and the day's label, and the masking of control characters in text.
 * The notes build on the years and their wording, so the first two tests cover the parts and the
 * third the whole. Most tests are tables of input and expected result; the notes also depend on
 * the global mode options, which that test sets and puts back.
 */
#include "library/event_notes.h"
#include "library/text.h"
#include "state/state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EventNotes, YearsCountAcrossTheEra) {
    // There is no year zero between -1 and 1, so a span across the era is one less than the
    // difference: -44 to 2003 is 2003 + 44 - 1 = 2046. The result is -1 when the event has no year
    // (0) or lies after the day.
    const struct {
        std::int32_t event_year, day_year, years;
    } cases[] = {
        {1929, 2003, 74},         {2003, 2003, 0}, {2004, 2003, -1}, {0, 2003, -1}, {-1, 1, 1},
        {-44, 2003, 2046},        {-44, -1, 43},   {-1, -1, 0},      {-2, -1, 1},   {1, -1, -1},
        {9999, 1465072, 1455073},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(years_on(c.event_year, c.day_year), c.years)
            << c.event_year << " to " << c.day_year;
    }
}

TEST(EventNotes, OrdinalWording) {
    // The last digit picks the ending except for 11 to 13, also behind a hundred: 111 takes th,
    // but 122 takes nd. Reminders have a plain count, singular for 1.
    const struct {
        std::int32_t kind, years;
        const char* note;
    } cases[] = {
        {event_birthday, 1, "1st birthday"},
        {event_birthday, 2, "2nd birthday"},
        {event_birthday, 3, "3rd birthday"},
        {event_birthday, 4, "4th birthday"},
        {event_birthday, 11, "11th birthday"},
        {event_birthday, 12, "12th birthday"},
        {event_birthday, 13, "13th birthday"},
        {event_birthday, 21, "21st birthday"},
        {event_birthday, 111, "111th birthday"},
        {event_birthday, 122, "122nd birthday"},
        {event_anniversary, 41, "41st anniversary"},
        {event_reminder, 1, "1 year"},
        {event_reminder, 5, "5 years"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(years_note(c.kind, c.years), c.note);
    }
}

TEST(EventNotes, NotesOfARecord) {
    mopts = ModeOptions{};
    const EventDay day{2003, 3, 1, 6};
    char text[] = "x";
    // Switching ages off removes only the age; the leap-day note stays. An event of the day's own
    // year is 0 years old and gets no age note.
    const struct {
        bool ages;
        EventRecord record;
        const char* notes;
    } cases[] = {
        {false, {1929, event_birthday, text}, ""},
        {true, {1929, event_birthday, text}, " (74th birthday)"},
        {true, {2003, event_birthday, text}, ""},
        {true, {0, event_anniversary, text}, ""},
        {false, {1960, event_birthday, text, 0, true}, " (29 February)"},
        {true, {1960, event_birthday, text, 0, true}, " (29 February, 43rd birthday)"},
        {true, {0, event_anniversary, text, 0, true}, " (29 February)"},
    };
    for (const auto& c : cases) {
        mopts.ages = c.ages;
        EXPECT_EQ(event_notes(c.record, day), c.notes) << c.record.year;
    }
    mopts = ModeOptions{};
}

TEST(EventNotes, DayLabel) {
    EXPECT_EQ(day_label({2003, 6, 15, 0}), "Sun Jun 15 ");
    EXPECT_EQ(day_label({2003, 3, 1, 6}), "Sat Mar  1 ");
    // Columns after the label rely on this fixed width, so it must hold for a year before the era
    // too.
    EXPECT_EQ(day_label({-44, 3, 15, 5}).size(), static_cast<std::size_t>(day_label_width));
}

TEST(MaskControls, ControlCharactersBecomeQuestionMarks) {
    const struct {
        std::string text, masked;
    } cases[] = {
        {"plain text", "plain text"},
        {"\x1b]0;title\x07", "?]0;title?"},
        {"a\x1b[31mred", "a?[31mred"},
        {"tab\tstays", "tab\tstays"},
        {"\x01\x08\x0b\x0c\x0e\x1f\x7f", "???????"},
        {"C1 \xc2\x9b"
         "31m",
         "C1 ?31m"},
        {"\xc2\x80\xc2\x9f", "??"},
        {"UTF-8 \xc2\xa0\xc3\xa9 stays", "UTF-8 \xc2\xa0\xc3\xa9 stays"},
        {"lone lead \xc2", "lone lead \xc2"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        mask_controls(text.data());
        // A C1 control is two bytes in UTF-8 and becomes one question mark, so the text may shrink
        // in place. Reading it up to its new terminator leaves out the string's old tail.
        EXPECT_EQ(std::string(text.c_str()), c.masked) << c.text;
    }
}

} // namespace
