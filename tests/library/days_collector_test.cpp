#include "library/days_collector.h"

#include "library/event_library_fixture.h"

#include <string>
#include <vector>

namespace {

// A line handed to the collector: its text, whether it continues, and the days
// it counts on.
struct Fed {
    std::string text;
    bool continuation;
    std::vector<WantedDays::Index> days;
};

// An event of the list: its day and its text.
struct Listed {
    std::int32_t day;
    std::string text;
    bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& l) {
    return out << "{" << l.day << ", \"" << l.text << "\"}";
}

class DaysCollectorTest : public EventLibraryTest {
  protected:
    static void feed(DaysCollector& collector, const Fed& fed) {
        std::vector<DayMatch> matches;
        for (WantedDays::Index day : fed.days) {
            matches.push_back({day, false, years_by_year});
        }
        const EventLine line{1950, event_birthday, fed.continuation, fed.text.c_str(),
                             fed.text.size()};
        collector.take(line, matches.data(), matches.size());
    }

    static std::vector<Listed> listed() {
        std::vector<Listed> result;
        for (const EventRecord& r : collected()) {
            result.push_back({r.day_offset, r.text});
        }
        return result;
    }
};

// Each day's events as its own reading makes them, in reading order: a
// continuation joins its day's last event, whatever other days' lines came
// between, and one before any event of its day is dropped.
TEST_F(DaysCollectorTest, ListsTheEventsInReadingOrderWithTheirJoins) {
    const struct {
        const char* name;
        std::vector<Fed> lines;
        std::vector<Listed> expected;
    } cases[] = {
        {"a join after other days' events",
         {{"first", false, {0}}, {"second", false, {1}}, {"third", false, {1}}, {"on", true, {0}}},
         {{0, "first on"}, {1, "second"}, {1, "third"}}},
        {"a join after the day's event was followed by another",
         {{"one", false, {0}}, {"two", false, {0}}, {"more", true, {0}}, {"other", false, {2}}},
         {{0, "one"}, {0, "two more"}, {2, "other"}}},
        {"a continuation before its day's first event",
         {{"lost", true, {1}}, {"kept", false, {1}}, {"joined", true, {0, 1}}},
         {{1, "kept joined"}}},
        {"a line of two days, joined on each",
         {{"both", false, {0, 2}}, {"between", false, {1}}, {"end", true, {0, 2}}},
         {{0, "both end"}, {2, "both end"}, {1, "between"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_events();
        DaysCollector collector(3);
        for (const Fed& fed : c.lines) {
            feed(collector, fed);
        }
        collector.hand_over();
        EXPECT_EQ(listed(), c.expected);
        EXPECT_EQ(events, static_cast<std::int32_t>(c.expected.size()));
    }
}

// An event that no line can join any more is in the list before the reading
// ends, so that the list fills while the file is read.
TEST_F(DaysCollectorTest, HandsOverAnEventOnceItsDayHasAnother) {
    DaysCollector collector(2);
    feed(collector, {"first", false, {0}});
    EXPECT_TRUE(listed().empty());
    feed(collector, {"second", false, {0}});
    EXPECT_EQ(listed(), (std::vector<Listed>{{0, "first"}}));
    collector.hand_over();
    EXPECT_EQ(listed(), (std::vector<Listed>{{0, "first"}, {0, "second"}}));
}

} // namespace
