// Identical events of one day are kept once: the same kind, year and text, the
// same leap-day note; the one kept is the user's own when any copy was.
#include "library/event_duplicates.h"

#include "library/event_order.h"

#include "capture.h"
#include "event_library_fixture.h"

#include "library/text.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The base fixture supplies the event list, the date and the temporary folder; this one adds the
// read-and-sort step the file-based tests share.
class EventDuplicates : public EventLibraryTest {
  protected:
    void TearDown() override {
        library_set_shipped_pattern("");
        EventLibraryTest::TearDown();
    }

    // Reads the files, sorts, drops the duplicates; returns how many were dropped.
    std::size_t read_sorted(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            library_file_read(path.c_str());
        }
        // The count is taken before the sort because dropping a copy also lowers the events
        // counter. Nine events read and six left give 3.
        const std::int32_t read = events;
        // A list with events sorts with the result 1 and an empty one with 0, so the helper needs
        // files that yield at least one event.
        EXPECT_EQ(library_sort_once(ReportDays::selected()), 1);
        return static_cast<std::size_t>(read - events);
    }
};

// A copy must match in kind, year and exact text, so another kind, another year, a missing year or
// a small first letter each keeps its own event.
TEST_F(EventDuplicates, OnlyExactCopiesGo) {
    set_date(2003, 6, 14);
    const std::string path = write_file("a.own", "B06141929 Otto\n"
                                                 "S06141929 Otto\n"
                                                 "B06141929 otto\n"
                                                 "B06141930 Otto\n"
                                                 "B06141929 Otto\n"
                                                 "B06141929 Ot\n"
                                                 "B0614    Cto\n"
                                                 "B0614     Otto\n"
                                                 "B0614     Otto\n"
                                                 "B06141929 Otto\n");
    // The ten lines make nine events, since the line with Cto only continues the one before it
    // into "Ot to". Three go: two repeats of the 1929 birthday and one of the birthday without a
    // year.
    EXPECT_EQ(read_sorted({path}), 3u);
    EXPECT_EQ(events, 6);
    const std::vector<Event> expected = {
        {0, event_birthday, "Otto"},       {1929, event_birthday, "Otto"},
        {1929, event_anniversary, "Otto"}, {1929, event_birthday, "otto"},
        {0, event_birthday, "Ot to"},      {1930, event_birthday, "Otto"},
    };
    std::vector<Event> got = events_read();
    // Got and wanted events are put in one order by the same key, so this test checks which events
    // stay and not where the sort puts them. The kind has to be in the key, because a birthday and
    // an anniversary share 1929 and Otto.
    std::sort(got.begin(), got.end(), [](const Event& a, const Event& b) {
        return std::tie(a.year, a.text, a.kind) < std::tie(b.year, b.text, b.kind);
    });
    std::vector<Event> want = expected;
    std::sort(want.begin(), want.end(), [](const Event& a, const Event& b) {
        return std::tie(a.year, a.text, a.kind) < std::tie(b.year, b.text, b.kind);
    });
    EXPECT_EQ(got, want);
}

TEST_F(EventDuplicates, TheOwnCopyMarksTheOneKept) {
    set_date(2003, 6, 14);
    std::filesystem::create_directory(folder / "shipped");
    const std::string shipped =
        write_file("shipped/births.jun", "B06141929 Otto\nB06141930 Anna\n");
    const std::string own = write_file("family.own", "B06141929 Otto\n");
    // The pattern is set before the first read, so that both rounds below read the files with it
    // in force.
    library_set_shipped_pattern(((folder / "shipped").string() + "/*").c_str());
    EXPECT_TRUE(library_file_shipped(shipped.c_str()));
    EXPECT_FALSE(library_file_shipped(own.c_str()));
    // Either file may come first. Among equal records the later place sorts first, so the
    // surviving record is the own copy in one round and the shipped one in the other; the mark
    // must come out the same.
    for (const auto& order : {std::vector<std::string>{shipped, own}, {own, shipped}}) {
        reset_events();
        EXPECT_EQ(read_sorted(order), 1u);
        const std::vector<EventRecord> records = collected();
        ASSERT_EQ(records.size(), 2u);
        for (const EventRecord& record : records) {
            // Otto is in both files and must count as the user's own, while Anna is only in the
            // shipped file and must stay shipped.
            EXPECT_EQ(!record.shipped, std::string(record.text) == "Otto") << record.text;
        }
    }
}

// Sorting nothing is reported by the result 0 and a warning, and leaves list and counter empty.
// The inner check runs while stderr is captured, so that one call gives both result and message.
TEST_F(EventDuplicates, EmptyList) {
    EXPECT_EQ(
        tevo_test::capture_stderr([] { EXPECT_EQ(library_sort_once(ReportDays::selected()), 0); }),
        "warning: unable to initilize linked list for sorting\n");
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(collected().empty());
}

// The drop as a walk of its own over the sorted records: of each run of one day,
// year and folded text, the first of identical events stays, up to eight
// different ones compared a run.
std::vector<EventRecord> dropped_after_sort(const std::vector<EventRecord>& sorted) {
    // Folded text only decides where a run ends. Whether two events are identical is decided on
    // the unfolded text further down.
    auto folded = [](const char* text) {
        std::string out(text);
        for (char& c : out) {
            c = ascii_lower(c);
        }
        return out;
    };
    std::vector<EventRecord> kept;
    // The run holds indexes into kept, not pointers, because kept may move its records when it
    // grows.
    std::vector<std::size_t> run;
    for (const EventRecord& event : sorted) {
        if (!run.empty()) {
            // Any member could stand for the run, as all agree in day, year and folded text; the
            // first is at hand.
            const EventRecord& first = kept[run.front()];
            if (first.day_offset != event.day_offset || first.year != event.year ||
                folded(first.text) != folded(event.text)) {
                run.clear();
            }
        }
        // Otto and otto fold alike and share a run, but strcmp tells them apart and both stay.
        // Kind and leap-day note separate events in the same way.
        auto same = std::find_if(run.begin(), run.end(), [&](std::size_t k) {
            return kept[k].kind == event.kind && kept[k].leap_day_moved == event.leap_day_moved &&
                   std::strcmp(kept[k].text, event.text) == 0;
        });
        if (same != run.end()) {
            // The kept record stays shipped only while each copy is shipped; a single own copy
            // clears the mark, whether it comes first or last.
            kept[*same].shipped &= event.shipped;
            continue;
        }
        // A full run takes no more members, yet the event is still kept below. A ninth different
        // event therefore stays, and so does a later copy of it, since nothing in the run matches
        // that copy. The sort has to show the same limit for the results to agree.
        if (run.size() < CopyDrop::most_kept_in_run) {
            run.push_back(kept.size());
        }
        kept.push_back(event);
    }
    return kept;
}

// The order of library_sort, by a plain stable sort (library/event_order.h).
std::vector<EventRecord> sorted_plainly(std::vector<EventRecord> records, bool by_day) {
    // Reversing first makes the stable sort leave equal records with the later place in front: of
    // equals at places 3 and 7, the one at 7 comes first. This decides which copy survives the
    // drop.
    std::reverse(records.begin(), records.end());
    std::stable_sort(records.begin(), records.end(),
                     [by_day](const EventRecord& x, const EventRecord& y) {
                         // The day outranks year and text, so a run can never span two days.
                         if (by_day && x.day_offset != y.day_offset) {
                             return x.day_offset < y.day_offset;
                         }
                         return event_order(x, y) < 0;
                     });
    return records;
}

// Texts of few letters in both cases, both kinds, own and shipped copies and
// moved leap days: runs of equal texts with and without a year, long runs of
// texts that fold alike (more than a run compares), ties at every word the sort
// compares; one day and days ahead, sorted by one thread and by several.
TEST_F(EventDuplicates, TheSortDropsWhatADropAfterTheSortDrops) {
    // The first case has two years and four texts, thus eight runs of about 375 records, each with
    // at most four different events from two kinds and the leap-day note. With "aA" a three-letter
    // text has eight spellings, so a run can hold 32 different events and pass the limit.
    const struct {
        const char* name;
        std::int32_t days_ahead;
        int years;   // years drawn from [0, years): 0 is none
        int longest; // texts of [0, longest] bytes
        const char* letters;
    } cases[] = {
        {"short texts, one case", 0, 2, 3, "a"}, {"short texts folding alike", 0, 2, 3, "aA"},
        {"long ties", 0, 3, 33, "aAb"},          {"many years", 0, 60, 9, "aB"},
        {"days ahead", 4, 3, 5, "aA"},           {"days ahead, long ties", 2, 2, 25, "ab"},
    };
    const ReportSharing sharings[] = {{SIZE_MAX, 1, 1}, {1, 3, 4}, {1, 1000, 4}};
    // The fixed seed repeats the same draws on each run of the test. The generator goes on from
    // round to round, so each sharing gets records of its own.
    std::mt19937 random(20030614);
    for (const auto& c : cases) {
        for (const ReportSharing& sharing : sharings) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << sharing.smallest_range);
            reset_events();
            mopts.days_ahead = c.days_ahead;
            // The bounds are inclusive, hence the subtractions: two years draw 0 or 1, and half
            // the records have no year. The leap-day mark falls on about one record in sixteen.
            std::uniform_int_distribution<int> year(0, c.years - 1), length(0, c.longest),
                letter(0, static_cast<int>(std::strlen(c.letters)) - 1), day(0, c.days_ahead),
                coin(0, 1), rare(0, 15);
            std::vector<EventRecord> records;
            for (int i = 0; i < 3000; ++i) {
                std::string text(static_cast<std::size_t>(length(random)), 'a');
                for (char& ch : text) {
                    ch = c.letters[letter(random)];
                }
                EventRecord record{year(random),
                                   coin(random) == 0 ? event_birthday : event_anniversary,
                                   text_store_copy(text.data(), text.size())};
                record.day_offset = day(random);
                record.shipped = coin(random) == 0;
                record.leap_day_moved = rare(random) == 0;
                // The list, the counter and the plain copy grow together. The sort works on the
                // first two, and the copy must keep the list's order because ties are settled by
                // place.
                LLSnodeAppendFrom(ListEvents, &record);
                ++events;
                records.push_back(record);
            }
            const std::vector<EventRecord> expected =
                dropped_after_sort(sorted_plainly(records, c.days_ahead > 0));
            EXPECT_EQ(library_sort_once(ReportDays::selected(), sharing), 1);
            const std::vector<EventRecord> got = collected();
            EXPECT_EQ(events, static_cast<std::int32_t>(expected.size()));
            // The sizes must agree before the loop indexes both vectors.
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                // This compares the text pointers, not the characters, so the very copy that the
                // plain sort and drop keep must be the one left in the list.
                ASSERT_EQ(got[i].text, expected[i].text) << "at " << i;
                ASSERT_EQ(got[i].kind, expected[i].kind) << "at " << i;
                ASSERT_EQ(got[i].year, expected[i].year) << "at " << i;
                ASSERT_EQ(got[i].day_offset, expected[i].day_offset) << "at " << i;
                ASSERT_EQ(got[i].shipped, expected[i].shipped) << "at " << i;
                ASSERT_EQ(got[i].leap_day_moved, expected[i].leap_day_moved) << "at " << i;
            }
        }
    }
    mopts.days_ahead = 0;
}

} // namespace
