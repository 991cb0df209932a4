#include "library/event_library_fixture.h"

#include "library/lls.h"

#include "capture.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

class LibraryReport : public EventLibraryTest {
  protected:
    void TearDown() override {
        lls_set_allocation_gate(nullptr);
        EventLibraryTest::TearDown();
    }

    // Appends an event whose text is in the text store, as the reader makes it.
    static EventRecord add(std::int32_t year, std::int32_t kind, const char* text) {
        const EventRecord record{year, kind, text_store_copy(text, std::strlen(text))};
        LLSnodeAppendFrom(ListEvents, &record);
        ++events;
        return record;
    }

    static std::vector<const char*> texts_in_list() {
        std::vector<const char*> texts;
        for (const EventRecord& r : collected()) {
            texts.push_back(r.text);
        }
        return texts;
    }

    static std::string show(std::int32_t kind) {
        return tevo_test::capture_stdout([kind] { library_show(ReportDays::selected(), kind); });
    }

    // A new list of `records` with `texts`, copied into the store again: one
    // thread wraps the texts in place.
    static void list_again(const std::vector<EventRecord>& records,
                           const std::vector<std::string>& texts) {
        reset_events();
        for (std::size_t i = 0; i < records.size(); ++i) {
            EventRecord record = records[i];
            record.text = text_store_copy(texts[i].c_str(), texts[i].size());
            LLSnodeAppendFrom(ListEvents, &record);
            ++events;
        }
    }
};

// The order of the list store's insertion sort, built the slow way: each record
// goes before the first record of the new list that does not sort before it.
std::vector<EventRecord> insertion_sorted(const std::vector<EventRecord>& records) {
    const std::int32_t list = LLScreate(sizeof(EventRecord));
    for (const EventRecord& r : records) {
        LLSnodePtr2First(list);
        LLSnodeFind(list, events_compare, &r);
        if (CompareResult < 0) {
            LLSnodeAddFrom(list, &r);
        } else {
            LLSnodeInsertFrom(list, &r);
        }
    }
    std::vector<EventRecord> sorted;
    LLSnodeForEach<EventRecord>(list, [&sorted](const EventRecord& r) { sorted.push_back(r); });
    LLSdelete(list);
    return sorted;
}

TEST(EventsCompare, ReportsWhetherTheListedRecordSortsFirst) {
    char ada[] = "Ada", ada_lower[] = "ada", bob[] = "Bob", ab[] = "Ab", empty[] = "";
    char bracket[] = "[x"; // '[' lies between the upper- and the lower-case letters
    const struct {
        EventRecord placed, listed;
        int result;
        std::int32_t difference_sign;
    } cases[] = {
        {{1900, event_birthday, ada}, {1800, event_birthday, bob}, 1, -1},
        {{1900, event_birthday, bob}, {2000, event_birthday, ada}, 0, 1},
        {{0, event_birthday, ada}, {-44, event_birthday, bob}, 1, -1},
        {{-44, event_birthday, ada}, {0, event_birthday, ada}, 0, 1},
        {{1900, event_birthday, bob}, {1900, event_anniversary, ada}, 1, -1},
        {{1900, event_birthday, ada}, {1900, event_anniversary, ada_lower}, 0, 0},
        {{1900, event_birthday, ada}, {1900, event_anniversary, ab}, 1, -1},
        {{1900, event_birthday, ab}, {1900, event_anniversary, ada}, 0, 1},
        {{1900, event_birthday, ada}, {1900, event_anniversary, empty}, 1, -1},
        {{1900, event_birthday, bracket}, {1900, event_anniversary, ada_lower}, 0, 1},
        // Folded to lower case, not upper.
        {{1900, event_birthday, bracket}, {1900, event_anniversary, ada}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placed.year << " " << c.placed.text << " / "
                                        << c.listed.year << " " << c.listed.text);
        EXPECT_EQ(events_compare(&c.placed, &c.listed), c.result);
        EXPECT_EQ((CompareResult > 0) - (CompareResult < 0), c.difference_sign);
    }
    const EventRecord a{1900, event_birthday, ada}, b{1950, event_birthday, ada};
    events_compare(&a, &b);
    EXPECT_EQ(CompareResult, 50);
}

TEST_F(LibraryReport, SortOrdersByYearThenTextWithEqualRecordsReversed) {
    const EventRecord first_ada = add(1900, event_birthday, "Ada");
    const EventRecord no_year = add(0, event_anniversary, "no year");
    const EventRecord bc = add(-44, event_anniversary, "Caesar");
    const EventRecord late = add(2000, event_birthday, "late");
    const EventRecord second_ada = add(1900, event_anniversary, "ADA");
    const EventRecord zed = add(1900, event_birthday, "zed");
    const EventRecord bob = add(1900, event_birthday, "bob");
    const EventRecord third_ada = add(1900, event_birthday, "ada");
    const EventRecord older_bc = add(-500, event_anniversary, "Older");
    const EventRecord no_year_a = add(0, event_birthday, "A first");
    EXPECT_EQ(library_sort(ReportDays::selected()), 1);
    const std::vector<const char*> expected = {
        older_bc.text,   bc.text,        no_year_a.text, no_year.text, third_ada.text,
        second_ada.text, first_ada.text, bob.text,       zed.text,     late.text,
    };
    EXPECT_EQ(texts_in_list(), expected);
}

TEST_F(LibraryReport, SortMatchesTheInsertionOrderOnManyRecords) {
    std::mt19937 random(20240115);
    const char* const names[] = {"ada", "Ada", "ADA", "bob", "Bob", "carl", "", "a", "A b"};
    std::uniform_int_distribution<int> year(-3, 3), name(0, std::size(names) - 1);
    std::vector<EventRecord> records;
    constexpr int count = 2000;
    for (int i = 0; i < count; ++i) {
        const std::int32_t y = year(random);
        records.push_back(
            add(y * 500, i % 2 == 0 ? event_anniversary : event_birthday, names[name(random)]));
    }
    const std::vector<EventRecord> expected = insertion_sorted(records);
    ASSERT_EQ(expected.size(), records.size());
    EXPECT_EQ(library_sort(ReportDays::selected()), 1);
    const std::vector<EventRecord> sorted = collected();
    ASSERT_EQ(sorted.size(), expected.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(sorted[i].text, expected[i].text) << "at " << i;
    }
}

// Years spread wider than a counting sort takes, and texts that agree in their
// first eight folded bytes, so that the order is decided past the prefix.
TEST_F(LibraryReport, SortMatchesTheInsertionOrderForWideYearsAndLongTexts) {
    std::mt19937 random(20031406);
    const char* const names[] = {"abcdefgh", "ABCDEFGHi", "abcdefghI", "Abcdefghj", "abcdefgh j",
                                 "abcdefg",  "b",         "",          "ABCDEFGH"};
    std::uniform_int_distribution<int> year(-2, 2), name(0, std::size(names) - 1);
    std::vector<EventRecord> records;
    for (int i = 0; i < 500; ++i) {
        records.push_back(add(year(random) * 1'000'000, event_birthday, names[name(random)]));
    }
    const std::vector<EventRecord> expected = insertion_sorted(records);
    EXPECT_EQ(library_sort(ReportDays::selected()), 1);
    const std::vector<EventRecord> sorted = collected();
    ASSERT_EQ(sorted.size(), expected.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(sorted[i].text, expected[i].text) << "at " << i;
        EXPECT_EQ(sorted[i].year, expected[i].year) << "at " << i;
    }
}

// The report's order built plainly: the list reversed, then sorted stably by
// events_compare's order, and with days ahead stably by day after that.
std::vector<EventRecord> reference_sorted(std::vector<EventRecord> records, bool by_day) {
    std::reverse(records.begin(), records.end());
    std::stable_sort(
        records.begin(), records.end(),
        [](const EventRecord& x, const EventRecord& y) { return events_compare(&y, &x) == 1; });
    if (by_day) {
        std::stable_sort(
            records.begin(), records.end(),
            [](const EventRecord& x, const EventRecord& y) { return x.day_offset < y.day_offset; });
    }
    return records;
}

// Texts drawn from few letters in both cases, of lengths around multiples of
// eight, agree in long stretches: ties at every eight bytes the sort compares at
// a time, texts that end at such a boundary or just past it, equal texts of
// different cases; sorted by one thread and by several.
TEST_F(LibraryReport, SortMatchesAPlainStableSortWhereTextsTieAtEveryEightBytes) {
    const struct {
        const char* name;
        std::int32_t days_ahead;
        int years;   // years drawn from [1900, 1900 + years)
        int longest; // texts of [0, longest] bytes
        const char* letters;
    } cases[] = {
        {"one day, one year", 0, 1, 33, "aAb"},
        {"one day, many years", 0, 40, 17, "aA "},
        {"groups of a few records", 0, 300, 17, "aA"},
        {"days ahead", 7, 3, 25, "aAB"},
        {"days ahead, one letter", 3, 1, 41, "a"},
        {"bytes above 127", 0, 2, 24, "a\xC3\xA9"},
        {"first letters across the alphabet", 0, 2, 17, "aAgGmMsSzZ0_{ \xC3"},
        {"across the alphabet, days ahead", 2, 2, 9, "bBnNyY@["},
    };
    // One thread, a thread for every slice, and slices too small for a thread.
    const ReportSharing sharings[] = {{SIZE_MAX, 1, 1}, {1, 3, 4}, {1, 1000, 4}};
    std::mt19937 random(20031406);
    for (const auto& c : cases) {
        for (const ReportSharing& sharing : sharings) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << sharing.smallest_range);
            mopts.days_ahead = c.days_ahead;
            std::uniform_int_distribution<int> year(0, c.years - 1), length(0, c.longest),
                letter(0, static_cast<int>(std::strlen(c.letters)) - 1), day(0, c.days_ahead);
            std::vector<EventRecord> records;
            for (int i = 0; i < 3000; ++i) {
                std::string text(static_cast<std::size_t>(length(random)), 'a');
                for (char& ch : text) {
                    ch = c.letters[letter(random)];
                }
                EventRecord record = add(1900 + year(random), event_birthday, text.c_str());
                record.day_offset = day(random);
                LLSnodePtr2Last(ListEvents);
                LLSnodeDataFrom(ListEvents, &record);
                records.push_back(record);
            }
            const std::vector<EventRecord> expected = reference_sorted(records, c.days_ahead > 0);
            EXPECT_EQ(library_sort(ReportDays::selected(), sharing), 1);
            const std::vector<EventRecord> sorted = collected();
            ASSERT_EQ(sorted.size(), expected.size());
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                ASSERT_EQ(sorted[i].text, expected[i].text) << "at " << i;
                ASSERT_EQ(sorted[i].day_offset, expected[i].day_offset) << "at " << i;
            }
            reset_events();
        }
    }
}

TEST_F(LibraryReport, SortingAnEmptyListLeavesItAndWarns) {
    const std::int32_t before = ListEvents;
    int sorted = -1;
    EXPECT_EQ(
        tevo_test::capture_stderr([&sorted] { sorted = library_sort(ReportDays::selected()); }),
        "warning: unable to initilize linked list for sorting\n");
    EXPECT_EQ(sorted, 0);
    EXPECT_EQ(ListEvents, before);
}

TEST_F(LibraryReport, SortWithoutMemoryShowsEventsInReadingOrder) {
    add(2000, event_birthday, "late");
    add(1900, event_birthday, "early");
    lls_set_allocation_gate([](std::size_t) { return false; });
    int sorted = -1;
    const std::string warnings =
        tevo_test::capture_stderr([&sorted] { sorted = library_sort(ReportDays::selected()); });
    lls_set_allocation_gate(nullptr);
    EXPECT_EQ(sorted, 0);
    EXPECT_EQ(warnings, "\nerror: insufficient memory\n"
                        "warning: unable to initilize linked list for sorting (memory error)\n");
    EXPECT_EQ(show(event_birthday), "\nHappy Birthday to...\nIn 2000 late\nIn 1900 early\n");
}

TEST_F(LibraryReport, SectionsInTextMode) {
    add(1929, event_birthday, "Ada");
    add(0, event_anniversary, "Moon landing");
    add(-44, event_anniversary, "Ides of March");
    add(12345, event_anniversary, "wide year");
    EXPECT_EQ(show(event_birthday), "\nHappy Birthday to...\nIn 1929 Ada\n");
    EXPECT_EQ(show(event_anniversary),
              "\nOn this day...\nMoon landing\nIn  -44 Ides of March\nIn 12345 wide year\n");
    EXPECT_EQ(show(event_reminder), "");
}

TEST_F(LibraryReport, KindsOutsideTheHeadingTableHaveNoHeading) {
    add(0, event_reminder, "reminder");
    add(0, 7, "seventh");
    EXPECT_EQ(show(event_reminder), "\nDon't forget...\nreminder\n");
    EXPECT_EQ(show(7), "seventh\n");
}

TEST_F(LibraryReport, EmptyListShowsNothing) {
    EXPECT_EQ(show(event_anniversary), "");
    EXPECT_EQ(show(event_birthday), "");
}

TEST_F(LibraryReport, SectionsInHtmlModeEscapeTheText) {
    mopts.html = 1;
    add(1929, event_birthday, "Ada & <Babbage> \"the Engine\"");
    add(0, event_anniversary, "plain");
    EXPECT_EQ(show(event_birthday),
              "<h2>Happy Birthday to...</h2>\n<ul>\n"
              "<li>In 1929 Ada &amp; &lt;Babbage&gt; &quot;the Engine&quot;</li>\n</ul>\n");
    EXPECT_EQ(show(event_anniversary), "<h2>On this day...</h2>\n<ul>\n<li>plain</li>\n</ul>\n");
}

// Beside the almanac's events the page marks the user's own with a class and a
// star, and says once what the star means; a section of one kind alone and the
// plain-text report mark nothing.
TEST_F(LibraryReport, OwnEventsMarkedBesideTheAlmanacs) {
    mopts.html = 1;
    add(1929, event_birthday, "Otto");
    add(1930, event_anniversary, "Wedding");
    EventRecord almanac{1736, event_birthday, text_store_copy("Coulomb", 7)};
    almanac.shipped = true;
    LLSnodeAppendFrom(ListEvents, &almanac);
    ++events;
    EXPECT_EQ(show(event_birthday),
              "<h2>Happy Birthday to...</h2>\n<ul>\n<li class=\"own\"><span class=\"mark\">"
              "\u2605</span> In 1929 Otto</li>\n<li>In 1736 Coulomb</li>\n</ul>\n"
              "<p class=\"legend\"><span class=\"mark\">\u2605</span> marks the events of your "
              "own library files; the others are the almanac's.</p>\n");
    EXPECT_EQ(show(event_anniversary),
              "<h2>On this day...</h2>\n<ul>\n<li>In 1930 Wedding</li>\n</ul>\n");
    mopts.html = 0;
    EXPECT_EQ(show(event_birthday), "\nHappy Birthday to...\nIn 1929 Otto\nIn 1736 Coulomb\n");
}

TEST_F(LibraryReport, TextModeLeavesTheTextAlone) {
    add(0, event_anniversary, "a & <b> \"c\"");
    EXPECT_EQ(show(event_anniversary), "\nOn this day...\na & <b> \"c\"\n");
}

TEST_F(LibraryReport, LongTextsWrapBelowTheLastColumnWithTheirIndent) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "word" + std::to_string(i) + " ";
    }
    text += "end";
    add(1929, event_birthday, text.c_str());
    add(0, event_birthday, text.c_str());
    const std::string shown = show(event_birthday);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < shown.size(); start = end + 1) {
        end = shown.find('\n', start);
        lines.push_back(shown.substr(start, end - start));
    }
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Happy Birthday to...");
    EXPECT_EQ(lines[2].rfind("In 1929 word0 ", 0), 0u);
    EXPECT_LT(lines[2].size(), 80u);
    bool with_year = true;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_LT(line.size(), 80u) << line;
        if (line.rfind("word0 ", 0) == 0) {
            with_year = false;
            continue;
        }
        const std::string indent(with_year ? 8 : 2, ' ');
        EXPECT_EQ(line.rfind(indent, 0), 0u) << line;
        EXPECT_NE(line[indent.size()], ' ') << line;
    }
    EXPECT_FALSE(with_year);
}

// 80 columns less the year's 8 leave lines of at most 71 columns: the edge of
// the texts that print as they are.
TEST_F(LibraryReport, TextsAtTheWidthWrapAndShorterOnesPrintAsTheyAre) {
    const std::string x70(70, 'x');
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {x70 + "y", x70 + "y"},
        {x70 + " y", x70 + "\n        y"},
        {std::string(72, 'z'), std::string(72, 'z')}, // one word stays whole
        {"a\tb c", "a b c"},
        {"a\nb", "a?b"},
        {"bell\a and \xC2\x85", "bell? and ?"},
        {"\xC2\xA0non-breaking", "\xC2\xA0non-breaking"},
        // Masked to 72 columns, then wrapped.
        {std::string(69, 'x') + "\xC2\x85 y", std::string(69, 'x') + "?\n        y"},
        {std::string(60, 'x') + "\a\tand more words",
         std::string(60, 'x') + "? and more\n        words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<char> text(c.text.begin(), c.text.end());
        text.push_back('\0');
        EXPECT_EQ(tevo_test::capture_stdout([&text] { library_event_show(text.data(), 8); }),
                  c.shown);
    }
}

TEST_F(LibraryReport, EventShowIndentsEveryFurtherLine) {
    // 80 columns without a terminal; 80 - 75 leaves lines below 5 columns.
    char text[] = "aa bb cc dd";
    EXPECT_EQ(tevo_test::capture_stdout([&text] { library_event_show(text, 75); }),
              "aa\n" + std::string(75, ' ') + "bb\n" + std::string(75, ' ') + "cc\n" +
                  std::string(75, ' ') + "dd");
}

TEST_F(LibraryReport, WidthEqualToTheIndentPutsEveryWordOnItsOwnLine) {
    char text[] = "one two three";
    const std::string shown = tevo_test::capture_stdout([&text] { library_event_show(text, 80); });
    const std::string indent(80, ' ');
    EXPECT_EQ(shown, "one\n" + indent + "two\n" + indent + "three");
}

TEST_F(LibraryReport, IndentWiderThanTheTerminalDoesNotWrap) {
    const std::string words = std::string(100, 'x') + " " + std::string(100, 'y');
    std::vector<char> text(words.begin(), words.end());
    text.push_back('\0');
    EXPECT_EQ(tevo_test::capture_stdout([&text] { library_event_show(text.data(), 81); }), words);
}

TEST_F(LibraryReport, Utf8TextWrapsByCharacters) {
    // 72 columns with a year: 8 words of 8 characters and their blanks fit in 71.
    std::string text;
    for (int i = 0; i < 8; ++i) {
        text += "Dvo\xC5\x99\xC3\xA1k" + std::to_string(i) + "x ";
    }
    text += "end";
    add(1841, event_birthday, text.c_str());
    const std::string shown = show(event_birthday);
    EXPECT_NE(shown.find("Dvo\xC5\x99\xC3\xA1k7x\n        end"), std::string::npos) << shown;
}

} // namespace

// A section shared among threads prints the bytes one thread prints: texts that
// wrap, that hold controls, tabs, C1 controls and UTF-8, ages and the leap-day
// note, widths down to below the indent, two kinds in one list, stretches with a
// thread and stretches left to the calling thread, each section alone or both in
// one pass. Each text is shown once: one
// thread masks and wraps the texts where they lie.
TEST_F(LibraryReport, SharedSectionPrintsTheBytesOfOneThread) {
    const struct {
        std::int32_t days_ahead;
        bool ages;
        const char* columns;
    } cases[] = {{0, false, "80"}, {7, false, "80"}, {7, true, "40"},
                 {3, true, "12"},  {1, false, "5"},  {0, true, "1"}};
    const char* const words[] = {"Ada",
                                 "kestrel",
                                 "\t",
                                 "\x1b[31m",
                                 "\xc2\x85",
                                 "Zo\xc3\xab",
                                 "a-very-long-word-that-stands-alone-on-a-line",
                                 "\x7f"};
    const ReportSharing one_thread{SIZE_MAX, 1, 1};
    const ReportSharing threads_for_all{1, 3, 4}, threads_for_some{1, 8, 4};
    std::mt19937 random(20030614);
    for (const auto& c : cases) {
        mopts.days_ahead = c.days_ahead;
        mopts.ages = c.ages;
        setenv("COLUMNS", c.columns, 1);
        std::uniform_int_distribution<std::size_t> word(0, std::size(words) - 1), count(0, 14);
        std::uniform_int_distribution<std::int32_t> year(-3, 2030), day(0, c.days_ahead);
        for (int i = 0; i < 57; ++i) {
            std::string text;
            for (std::size_t w = count(random); w-- > 0;) {
                text += words[word(random)];
                text += ' ';
            }
            EventRecord record{i % 5 == 0 ? 0 : year(random),
                               i % 3 == 0 ? event_anniversary : event_birthday,
                               text_store_copy(text.c_str(), text.size())};
            record.day_offset = day(random);
            record.leap_day_moved = i % 4 == 0;
            LLSnodeAppendFrom(ListEvents, &record);
            ++events;
        }
        ASSERT_EQ(library_sort(ReportDays::selected()), 1);
        // The texts are copied for each run, as the one thread wraps them in place.
        const std::vector<EventRecord> sorted = collected();
        std::vector<std::string> texts;
        for (const EventRecord& record : sorted) {
            texts.emplace_back(record.text);
        }
        const auto show_with = [&sorted, &texts](const ReportSharing& sharing, bool together) {
            list_again(sorted, texts);
            return tevo_test::capture_stdout([&sharing, together] {
                if (together) {
                    const std::int32_t kinds[] = {event_anniversary, event_birthday};
                    library_show_sections(ReportDays::selected(), kinds, std::size(kinds), sharing);
                } else {
                    library_show(ReportDays::selected(), event_anniversary, sharing);
                    library_show(ReportDays::selected(), event_birthday, sharing);
                }
            });
        };
        const std::string expected = show_with(one_thread, false);
        for (const bool together : {false, true}) {
            EXPECT_EQ(show_with(one_thread, together), expected) << together;
            EXPECT_EQ(show_with(threads_for_all, together), expected)
                << c.days_ahead << " days, " << c.columns << ", " << together;
            EXPECT_EQ(show_with(threads_for_some, together), expected)
                << c.days_ahead << " days, " << c.columns << ", " << together;
        }
        reset_events();
    }
    unsetenv("COLUMNS");
}

namespace {

// What `action` writes to standard output through a pipe that a thread reads
// as it fills, and the pipe's room once the action is over.
struct ThroughPipe {
    std::string bytes;
    int room = 0;
};

ThroughPipe through_pipe(const std::function<void()>& action) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    ThroughPipe got;
    std::thread reader([&got, from = ends[0]] {
        char buffer[8192];
        for (ssize_t n; (n = read(from, buffer, sizeof buffer)) > 0;) {
            got.bytes.append(buffer, static_cast<std::size_t>(n));
        }
    });
    action();
    std::fflush(stdout);
#if defined(F_GETPIPE_SZ)
    got.room = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
#endif
    dup2(saved, STDOUT_FILENO);
    close(saved);
    reader.join();
    close(ends[0]);
    return got;
}

} // namespace

// The bytes of a report lent to a pipe stay as they were until the pipe's reader
// takes them, however the memory they came from is used meanwhile: nobody reads
// the pipe until two reports, and texts filling freed memory between them, are
// done.
TEST_F(LibraryReport, ReportLentToAPipeStaysUntilRead) {
#if defined(F_SETPIPE_SZ)
    for (int i = 0; i < 4000; ++i) {
        const std::string text = "event number " + std::to_string(i) + std::string(40, 'e');
        add(1900 + i % 100, i % 2 == 0 ? event_birthday : event_anniversary, text.c_str());
    }
    ASSERT_EQ(library_sort(ReportDays::selected()), 1);
    const std::int32_t kinds[] = {event_birthday, event_anniversary};
    // Each range's bytes of a section are more than the report gathers itself.
    const ReportSharing in_four_ranges{1, 1000, 4};
    const auto show_twice = [&kinds, &in_four_ranges] {
        library_show_sections(ReportDays::selected(), kinds, std::size(kinds), in_four_ranges);
        for (int round = 0; round < 50; ++round) {
            std::vector<std::string> filler(20, std::string(20 * 1024, '#'));
        }
        library_show_sections(ReportDays::selected(), kinds, std::size(kinds), in_four_ranges);
    };
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_GE(fcntl(ends[1], F_SETPIPE_SZ, 1 << 20), 1 << 20);
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    show_twice();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string piped;
    char buffer[8192];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) {
        piped.append(buffer, static_cast<std::size_t>(n));
    }
    close(ends[0]);
    EXPECT_EQ(piped, tevo_test::capture_stdout(show_twice));
#endif
}

// A long report into a pipe makes the pipe hold more of it, and its bytes are
// those it writes to a file.
TEST_F(LibraryReport, LongReportIntoAPipeWidensThePipe) {
    for (int i = 0; i < 6000; ++i) {
        const std::string text = "event number " + std::to_string(i);
        add(1900 + i % 100, i % 2 == 0 ? event_birthday : event_anniversary, text.c_str());
    }
    ASSERT_EQ(library_sort(ReportDays::selected()), 1);
    const std::int32_t kinds[] = {event_birthday, event_anniversary};
    const auto show_all = [&kinds] {
        library_show_sections(ReportDays::selected(), kinds, std::size(kinds));
    };
    const ThroughPipe piped = through_pipe(show_all);
    EXPECT_EQ(piped.bytes, tevo_test::capture_stdout(show_all));
#if defined(F_GETPIPE_SZ)
    EXPECT_GE(piped.room, 256 * 1024);
#endif
}

// Allocations by `operator new` fail on every thread but the one that sets
// `helpers_lack_memory`, while it is set: the helpers' share of a sort or of a
// report runs out of memory, and the calling thread must do it instead.
namespace {

std::atomic<bool> helpers_lack_memory{false};
std::thread::id memory_owner;

void* allocate_or_throw(std::size_t size) {
    if (helpers_lack_memory.load() && std::this_thread::get_id() != memory_owner) {
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate_or_throw(size);
}
void* operator new[](std::size_t size) {
    return allocate_or_throw(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate_or_throw(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate_or_throw(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

// Helpers without memory: the sort and the report come out as one thread makes
// them, without a loss, the calling thread sorting the slices and formatting the
// ranges the helpers could not.
TEST_F(LibraryReport, HelpersWithoutMemoryLeaveTheirWorkToTheCallingThread) {
    mopts.days_ahead = 3;
    std::mt19937 random(20031406);
    std::uniform_int_distribution<int> year(1900, 1910), day(0, 3), length(0, 90);
    std::vector<EventRecord> records;
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        texts.emplace_back(static_cast<std::size_t>(length(random)), "aAb"[i % 3]);
        EventRecord record{year(random), i % 2 == 0 ? event_birthday : event_anniversary, nullptr};
        record.day_offset = day(random);
        records.push_back(record);
    }
    const ReportSharing one_thread{SIZE_MAX, 1, 1}, shared{1, 100, 4};
    const std::int32_t kinds[] = {event_birthday, event_anniversary};
    const auto sort_and_show = [&](const ReportSharing& sharing, bool lacking) {
        list_again(records, texts);
        memory_owner = std::this_thread::get_id();
        helpers_lack_memory = lacking;
        int sorted = 0;
        const tevo_test::Captured got = tevo_test::capture_output([&] {
            sorted = library_sort(ReportDays::selected(), sharing);
            library_show_sections(ReportDays::selected(), kinds, std::size(kinds), sharing);
        });
        helpers_lack_memory = false;
        EXPECT_EQ(sorted, 1);
        EXPECT_EQ(got.err, "");
        return got.out;
    };
    setenv("COLUMNS", "40", 1);
    const std::string expected = sort_and_show(one_thread, false);
    EXPECT_EQ(sort_and_show(shared, false), expected);
    EXPECT_EQ(sort_and_show(shared, true), expected);
    unsetenv("COLUMNS");
}

} // namespace
