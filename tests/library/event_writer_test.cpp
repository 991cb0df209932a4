/*
 * Runs the report writing from the event list to standard output and compares the captured text. A
 * test fills the list, picks the kinds and has the events written, either through a writer object
 * it passes in or through a format chosen by name. The small writer defined here echoes its calls,
 * which shows the order of frame, sections and events apart from any real format. The list, the
 * event counter, the options and the date are global state, so they are set before the report days
 * are taken.
 */
#include "library/event_writer.h"

#include "library/event_library_fixture.h"
#include "library/report_formats.h"
#include "library/text_store.h"
#include "library/text_writer.h"

#include "capture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A format of its own, as a new one is written: it writes what it is called for.
class CallsWriter final : public EventWriter {
  public:
    void begin_report(ReportOutput& out) override { out.add_text("[report\n"); }
    void end_report(ReportOutput& out) override { out.add_text("report]\n"); }
    void begin_section(const ReportSection& section, ReportOutput& out) override {
        out.add_text("[");
        out.add_text(section.kind_name);
        out.add_text("\n");
    }
    void end_section(const ReportSection& section, ReportOutput& out) override {
        out.add_text(section.kind_name);
        out.add_text("]\n");
    }
    // The prefix is added by its length, which is 0 for an event without a year. For 1929 it ends
    // in a blank, so the text follows directly: "In 1929 Otto".
    void write(const EventView& view, const ReportSection&, ReportOutput& out) override {
        out.add(view.year_prefix, view.year_prefix_length);
        out.add_text(view.text);
        out.add('\n');
    }
};

class EventWriterTest : public EventLibraryTest {
  protected:
    // Appends to the list and raises the counter with it, as the two must agree. The text goes
    // through the text store, and the shipped mark is left alone, so these events count as the
    // user's own.
    static void add(std::int32_t year, std::int32_t kind, const char* text,
                    std::int32_t day_offset = 0) {
        EventRecord record{year, kind, text_store_copy(text, std::strlen(text))};
        record.day_offset = day_offset;
        LLSnodeAppendFrom(ListEvents, &record);
        ++events;
    }
};

// The frame is written once, a section only when it has events, each section's
// events in list order.
TEST_F(EventWriterTest, FrameAndSectionsInOrder) {
    add(1929, event_birthday, "Otto");
    add(0, event_birthday, "Ada");
    add(1815, event_anniversary, "Waterloo");
    // This array sets the order of the sections. Reminders stand first but have no event, so
    // neither their begin nor their end is called.
    const std::int32_t kinds[] = {event_reminder, event_birthday, event_anniversary};
    const ReportDays days = ReportDays::selected();
    CallsWriter writer;
    EXPECT_EQ(tevo_test::capture_stdout([&] {
                  write_report(days, kinds, std::size(kinds), writer, default_report_sharing);
              }),
              "[report\n[birthday\nIn 1929 Otto\nAda\nbirthday]\n[anniversary\nIn 1815 "
              "Waterloo\nanniversary]\nreport]\n");
    // With no kinds asked for, the frame is still written, although the list holds three events.
    EXPECT_EQ(tevo_test::capture_stdout(
                  [&] { write_report(days, kinds, 0, writer, default_report_sharing); }),
              "[report\nreport]\n");
}

// The JSON writer's events: no headings, one entry an event, the ages with +y.
TEST_F(EventWriterTest, JsonEvents) {
    // The date and the age are part of the output, so the day is fixed: 2003 - 1929 = 74.
    set_date(2003, 6, 14);
    mopts.ages = 1;
    add(1929, event_birthday, "Grandfather \"Otto\"");
    add(0, event_anniversary, "no year");
    const std::int32_t kinds[] = {event_birthday, event_anniversary};
    // The output starts with a comma because it continues a JSON object already begun. An event
    // without a year has null for both year and age, and the quotes in the text are escaped.
    EXPECT_EQ(tevo_test::capture_stdout([&] {
                  library_write_report(ReportDays::selected(), kinds, std::size(kinds),
                                       ReportFormat::json);
              }),
              ",\n \"events\": [\n  {\"date\": \"2003-06-14\", \"kind\": \"birthday\", \"year\": "
              "1929, \"text\": \"Grandfather \\\"Otto\\\"\", \"age\": 74, \"own\": true},\n  "
              "{\"date\": \"2003-06-14\", \"kind\": \"anniversary\", \"year\": null, \"text\": "
              "\"no year\", \"age\": null, \"own\": true}]");
}

// Several days on the page: the day's label escaped in front, no blanks.
TEST_F(EventWriterTest, HtmlDaysAhead) {
    set_date(2003, 6, 14);
    // Set before the report days are selected, so that they include the day after the 14th; the
    // event at offset 1 then gets the label of Sunday, June 15.
    mopts.days_ahead = 1;
    add(1929, event_birthday, "Otto & co", 1);
    const std::int32_t kinds[] = {event_birthday};
    EXPECT_EQ(tevo_test::capture_stdout([&] {
                  library_write_report(ReportDays::selected(), kinds, std::size(kinds),
                                       ReportFormat::html);
              }),
              "<h2>Happy Birthday to...</h2>\n<ul>\n<li>Sun Jun 15 In 1929 Otto &amp; "
              "co</li>\n</ul>\n");
}

// The sections switched on, in the order printed.
TEST_F(EventWriterTest, ShownKindsFollowTheSwitches) {
    // The switches are global, so the value found here is put back at the end for the tests that
    // follow.
    const std::uint32_t kept = opts;
    opts = every_section_and_calendar;
    std::int32_t kinds[most_report_sections];
    ASSERT_EQ(shown_kinds(kinds), std::size_t{3});
    EXPECT_EQ(kinds[0], event_reminder);
    EXPECT_EQ(kinds[1], event_birthday);
    EXPECT_EQ(kinds[2], event_anniversary);
    opts &= ~(1u << lib_birthdays);
    // The kinds are packed from the front: without birthdays the anniversaries move from place 2
    // to place 1. Only as many entries as the returned count are meaningful.
    ASSERT_EQ(shown_kinds(kinds), std::size_t{2});
    EXPECT_EQ(kinds[1], event_anniversary);
    // A kind without a section gives a null title, which callers can test for.
    EXPECT_EQ(report_section(7).title, nullptr);
    EXPECT_STREQ(report_section(event_birthday).title, "Happy Birthday to...");
    opts = kept;
}

} // namespace

namespace {

// With the terminal's attributes, the title is bold and only the events of the
// user's own libraries are marked; without them, nothing is.
TEST_F(EventWriterTest, TextAttributesMarkOwnEvents) {
    add(1929, event_birthday, "Otto");
    // Built by hand because add has no parameter for the shipped mark. The length 7 is that of
    // Almanac without its terminator.
    EventRecord shipped{1815, event_birthday, text_store_copy("Almanac", 7)};
    shipped.shipped = true;
    LLSnodeAppendFrom(ListEvents, &shipped);
    ++events;
    const std::int32_t kinds[] = {event_birthday};
    const ReportDays days = ReportDays::selected();
    // Both rounds write the same list, as writing a report does not use it up.
    for (const bool attributes : {true, false}) {
        TextWriter writer(WriterSettings{attributes});
        const std::string out = tevo_test::capture_stdout(
            [&] { write_report(days, kinds, 1, writer, default_report_sharing); });
        // The escape sequences are bold (1), green (32) and reset (0). Each line is reset before
        // its line feed, so no attribute runs on into the shipped event below.
        EXPECT_EQ(out, attributes ? "\n\033[1mHappy Birthday to...\033[0m\n"
                                    "\033[32mIn 1929 Otto\033[0m\nIn 1815 Almanac\n"
                                  : "\nHappy Birthday to...\nIn 1929 Otto\nIn 1815 Almanac\n");
    }
}

} // namespace
