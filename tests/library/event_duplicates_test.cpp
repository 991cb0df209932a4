// Identical events of one day are kept once: the same kind, year and text, the
// same leap-day note; the one kept is the user's own when any copy was.
#include "library/event_duplicates.h"

#include "event_library_fixture.h"

#include <algorithm>
#include <tuple>

namespace {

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
        EXPECT_EQ(library_sort(ReportDays::selected()), 1);
        return drop_duplicate_events();
    }
};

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
    EXPECT_EQ(read_sorted({path}), 3u);
    EXPECT_EQ(events, 6);
    const std::vector<Event> expected = {
        {0, event_birthday, "Otto"},       {1929, event_birthday, "Otto"},
        {1929, event_anniversary, "Otto"}, {1929, event_birthday, "otto"},
        {0, event_birthday, "Ot to"},      {1930, event_birthday, "Otto"},
    };
    std::vector<Event> got = events_read();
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
    library_set_shipped_pattern(((folder / "shipped").string() + "/*").c_str());
    EXPECT_TRUE(library_file_shipped(shipped.c_str()));
    EXPECT_FALSE(library_file_shipped(own.c_str()));
    for (const auto& order : {std::vector<std::string>{shipped, own}, {own, shipped}}) {
        reset_events();
        EXPECT_EQ(read_sorted(order), 1u);
        const std::vector<EventRecord> records = collected();
        ASSERT_EQ(records.size(), 2u);
        for (const EventRecord& record : records) {
            EXPECT_EQ(!record.shipped, std::string(record.text) == "Otto") << record.text;
        }
    }
}

TEST_F(EventDuplicates, EmptyList) {
    EXPECT_EQ(drop_duplicate_events(), 0u);
}

} // namespace
