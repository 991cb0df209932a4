// "Coming up...": the events of the user's own files on the days after the
// selected one, apart from the day's own list, sorted by day, each once.
#include "library/coming_up.h"

#include "event_library_fixture.h"

namespace {

// The fixture turns what ComingUp collects into plain strings, so each test queues its own files,
// calls coming() and compares whole lists. The days come from next_three(), not from the selected
// date, so a test without set_date() still looks at 15 to 17 June 2003.
class ComingUpTest : public EventLibraryTest {
  protected:
    // The pattern is set through a free function rather than held by the fixture, so a test that
    // sets it must not pass it on to the next.
    void TearDown() override {
        library_set_shipped_pattern("");
        EventLibraryTest::TearDown();
    }

    static std::vector<std::string> coming() {
        const ReportDays days = next_three();
        const ComingUp coming_up(days);
        std::vector<std::string> lines;
        coming_up.for_each([&lines](const EventRecord& record) {
            // A line reads offset, kind, year, text: "2 3 1990 Anna" is a birthday on 17 June, two
            // days after the first day, the 15th.
            lines.push_back(std::to_string(record.day_offset) + " " + std::to_string(record.kind) +
                            " " + std::to_string(record.year) + " " + record.text);
        });
        return lines;
    }

    // The three days after Saturday 14 June 2003.
    static ReportDays next_three() { return ReportDays({2003, 6, 15, 0}, 2); }
};

// Bert is written twice and listed once. Vows continues Wedding, and the joined record shows year
// 0, not 1969. Offsets run from 0 to 2, so the 14th and the 18th fall outside.
TEST_F(ComingUpTest, OwnFilesOnTheDaysAfter) {
    std::filesystem::create_directory(folder / "shipped");
    library_file_queue(write_file("shipped/births.jun", "B06151900 Shipped\n").c_str());
    library_file_queue(write_file("family.own", "B06141958 Today, not coming\n"
                                                "B06171990 Anna\n"
                                                "S06151969 Wedding\n"
                                                "S0615    CVows\n"
                                                "B06151950 Bert\n"
                                                "B06151950 Bert\n"
                                                "B06181990 Too far\n")
                           .c_str());
    library_set_shipped_pattern(((folder / "shipped").string() + "/*").c_str());
    set_date(2003, 6, 14);
    events = 5; // the day's own count stays what it is
    EXPECT_EQ(coming(),
              (std::vector<std::string>{"0 1 0 Wedding Vows", "0 3 1950 Bert", "2 3 1990 Anna"}));
    EXPECT_EQ(events, 5);
}

// With the birthday bit cleared, Bert drops out although his day matches, while the anniversary of
// the same day stays.
TEST_F(ComingUpTest, SectionSwitchesApply) {
    library_file_queue(write_file("family.own", "B06151950 Bert\nS06151969 Wedding\n").c_str());
    opts &= ~(1u << lib_birthdays);
    EXPECT_EQ(coming(), (std::vector<std::string>{"0 1 1969 Wedding"}));
}

TEST_F(ComingUpTest, NothingComing) {
    library_file_queue(write_file("family.own", "B06141950 Bert\n").c_str());
    EXPECT_TRUE(coming().empty());
}

} // namespace
