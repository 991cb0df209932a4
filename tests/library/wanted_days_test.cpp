#include "library/wanted_days.h"

#include "dates/scaldate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The indexes of the wanted days on which a line of `month`/`day` counts.
std::vector<int> days_of(const WantedDays& days, std::int32_t month, std::int32_t day) {
    std::vector<int> found;
    for (auto link = days.first(month, day); link != WantedDays::none; link = days.next(link)) {
        found.push_back(days.day_of(link));
    }
    return found;
}

std::uint32_t columns(const char (&text)[5]) {
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, text, sizeof bytes);
    return bytes;
}

// Calls f(month, day, text) for every month and day [0, 99] written as the
// four digits `text`, traced.
template <class F> void for_each_digit_pair(F f) {
    for (int month = 0; month < 100; ++month) {
        for (int day = 0; day < 100; ++day) {
            const char text[5] = {
                static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10),
                static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10), '\0'};
            SCOPED_TRACE(text);
            f(month, day, text);
        }
    }
}

TEST(WantedDays, LinesCountOnTheirDateAndLeapDayLinesOnFirstMarchOfCommonYears) {
    // 1 March 2003 to 1 March 2004: the leap-day line counts twice, on 1 March of
    // the common year and on 29 February, and the chains of 1 March and of
    // 29 February share a day without mixing.
    WantedDays days;
    ASSERT_TRUE(days.add({2003, 3, 1, 6}));  // 0
    ASSERT_TRUE(days.add({2003, 6, 14, 6})); // 1
    ASSERT_TRUE(days.add({2004, 2, 29, 0})); // 2
    ASSERT_TRUE(days.add({2004, 3, 1, 1}));  // 3, a leap year: takes no 29 February
    ASSERT_TRUE(days.add({2004, 6, 14, 1})); // 4
    ASSERT_TRUE(days.add({-1, 3, 1, 3}));    // 5, 1 BC was a leap year
    ASSERT_TRUE(days.add({1900, 3, 1, 4}));  // 6, 1900 was not
    const struct {
        std::int32_t month, day;
        std::vector<int> days;
    } cases[] = {
        {3, 1, {0, 3, 5, 6}}, {2, 29, {0, 2, 6}}, {6, 14, {1, 4}}, {6, 15, {}},
        {0, 14, {}},          {6, 0, {}},         {13, 1, {}},     {-3, 1, {}},
        {3, -1, {}},          {3, 32, {}},        {99, 99, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.day);
        EXPECT_EQ(days_of(days, c.month, c.day), c.days);
    }
}

TEST(WantedDays, WeekdayDigitsAreCheckedAgainstEachDay) {
    WantedDays days;
    days.add({2003, 6, 14, 6}); // Saturday
    days.add({2003, 6, 15, 0}); // Sunday
    const struct {
        int day;
        std::int32_t weekday_number;
        bool fits;
    } cases[] = {
        {0, 0, true}, {0, 6, true},  {0, 1, false}, {0, 7, false}, {0, 9, false},
        {1, 0, true}, {1, 6, false}, {1, 7, false}, // Sunday takes no digit of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << " " << c.weekday_number);
        EXPECT_EQ(days.weekday_fits(static_cast<WantedDays::Index>(c.day), c.weekday_number),
                  c.fits);
    }
}

TEST(WantedDays, ColumnTestPassesEveryLineThatMayCount) {
    WantedDays days;
    days.add({2023, 3, 1, 3});
    const struct {
        const char text[5];
        bool may_count;
    } cases[] = {
        {"0301", true},
        {"0229", true},
        {"0302", false},
        {"1203", false},
        {"9999", false},
        {"0000", false},
        // Not four digits: blanks, signs and any other byte go to the full parse.
        {" 301", true},
        {"03 1", true},
        {"+301", true},
        {"030:", true},
        {"/301", true},
        {"03\n1", true},
        {"\0\0\0\0", true},
        {"\xb0"
         "301",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(days.may_count(columns(c.text)), c.may_count);
    }
}

TEST(WantedDays, ColumnTestAgreesWithTheChainsOnEveryDigitPair) {
    WantedDays days;
    days.add({2003, 6, 14, 6});
    days.add({2023, 3, 1, 3});
    for_each_digit_pair([&](int month, int day, const char(&text)[5]) {
        EXPECT_EQ(days.may_count(columns(text)), days.first(month, day) != WantedDays::none);
    });
}

// Whether the search tables rule out a line whose month and day columns
// (columns 2 to 5) are `text`, as a search reads them.
bool ruled_out(const WantedDays& days, const char (&text)[5]) {
    const auto entry = [&](std::size_t column, char byte, bool digit_only) -> unsigned {
        const auto value = static_cast<unsigned char>(byte);
        if (digit_only && (value & 0xF0u) != '0') {
            return 0;
        }
        return days.search_table(column)[value & 0x0Fu];
    };
    return (entry(WantedDays::units_of_month, text[1], true) |
            entry(WantedDays::tens_of_day, text[2], false) |
            entry(WantedDays::units_of_day, text[3], true)) == WantedDays::ruled_out_by;
}

// The tables never rule out a line that may count. Of days in at most two
// months they rule out every other day of a month that has no month ten apart
// (March to September), of the days a day's tens digit may have; of wider
// spans, the days whose units no wanted day has.
TEST(WantedDays, SearchTablesRuleOutTheLinesOfOtherDaysOnly) {
    const struct {
        const char* name;
        std::vector<WantedDay> days;
        bool exact;
    } cases[] = {
        {"a day", {{2003, 6, 14, 6}}, true},
        {"1 March of a common year", {{2023, 3, 1, 3}}, true},
        {"a week over a month's end",
         {{2003, 6, 29, 0}, {2003, 6, 30, 1}, {2003, 7, 1, 2}, {2003, 7, 2, 3}},
         true},
        {"a week over a year's end", {{2003, 12, 31, 3}, {2004, 1, 1, 4}, {2004, 1, 2, 5}}, true},
        {"three months", {{2003, 3, 31, 1}, {2003, 4, 30, 3}, {2003, 5, 1, 4}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WantedDays days;
        for (const WantedDay& day : c.days) {
            days.add(day);
        }
        for_each_digit_pair([&](int month, int day, const char(&text)[5]) {
            const bool counts = days.first(month, day) != WantedDays::none;
            if (counts) {
                EXPECT_FALSE(ruled_out(days, text));
            }
            const bool other_day_of_a_month =
                month >= 3 && month <= 9 && day >= 1 && day < 40 && !counts;
            if (c.exact && other_day_of_a_month) {
                EXPECT_TRUE(ruled_out(days, text));
            }
        });
    }
    // 5 June with a blank, a sign or a tab where a field's digit stands: a blank
    // before a day's digit reads as '0', as the field does; a tab, a sign or a
    // units byte that is no digit rules out nothing. Of other days, only the
    // units digit counts then.
    WantedDays june_5;
    june_5.add({2003, 6, 5, 4});
    for (const char* form : {"0605", "06 5", "06\t5", "06+5", "065 ", "6 05", " 605", "+605"}) {
        const char text[5] = {form[0], form[1], form[2], form[3], '\0'};
        SCOPED_TRACE(form);
        EXPECT_FALSE(ruled_out(june_5, text));
    }
    for (const char* form : {"0615", "06 4", "06\t4", "06-4"}) {
        const char text[5] = {form[0], form[1], form[2], form[3], '\0'};
        SCOPED_TRACE(form);
        EXPECT_TRUE(ruled_out(june_5, text));
    }
}

TEST(WantedDays, HoldsADayAndTheYearAfterIt) {
    // 1 January 2004, a Thursday, to 1 January 2005.
    WantedDays days;
    std::int32_t month = 1;
    std::int32_t day = 1;
    std::int32_t weekday = 4;
    for (std::int32_t year = 2004; days.size() < WantedDays::most_days;
         weekday = (weekday + 1) % 7) {
        ASSERT_TRUE(days.add({year, month, day, weekday}));
        if (++day >
            days_in_month(static_cast<std::uint32_t>(year), static_cast<std::uint32_t>(month))) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    EXPECT_FALSE(days.add({2005, 1, 2, 0}));
    EXPECT_EQ(days_of(days, 1, 1), (std::vector<int>{0, 366}));
    EXPECT_EQ(days_of(days, 2, 29), (std::vector<int>{59}));
    EXPECT_EQ(days.weekday_fits(366, 6), true); // 1 January 2005 was a Saturday
}

} // namespace
