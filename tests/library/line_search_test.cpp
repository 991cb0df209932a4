// The search that rules out the lines of other days many at a time against the
// one that looks at each line: the lines that count among those each offers
// must be the same, whatever the bytes of the fields and wherever the lines
// fall in the search's windows.
#include "library/line_search.h"

#include "dates/scaldate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#if defined(TEVO_READER_AVX2)
namespace {

// Birthdays and anniversaries both kept: a bit for each kind.
constexpr KindsKept both_kinds = 3;

// Of each line that counts: where it starts, its length and the days it counts on.
using Counted = std::vector<std::pair<std::size_t, std::vector<WantedDays::Index>>>;

// A field of two columns for `value` in one of the forms that read as it.
std::string field(std::mt19937& random, std::int32_t value) {
    const std::string digits = std::to_string(value);
    if (digits.size() == 2) {
        return digits;
    }
    static const char* const forms[] = {"0", " ", "+", "-"};
    const std::string form = forms[random() % std::size(forms)];
    return random() % 4 == 0 ? digits + " " : form + digits;
}

// Lines in the fields' likely and unlikely forms: digits of every value, blanks,
// signs, carriage returns, NUL bytes, letters, short and empty lines; a third
// of them begin with one of the wanted days in one of its forms.
std::string random_lines(std::mt19937& random, const WantedDays& days, std::size_t count) {
    static const char bytes[] = "0123456789012345678901234567890123456789 +-\r\tBSCx:/";
    std::uniform_int_distribution<int> byte(0, sizeof bytes - 2);
    std::uniform_int_distribution<int> length(0, 90);
    std::string content;
    for (std::size_t i = 0; i < count; ++i) {
        content += random() % 2 == 0 ? 'B' : 'S';
        if (random() % 3 == 0) {
            const WantedDay& day = days[random() % days.size()];
            content += field(random, day.month) + field(random, day.day);
        }
        const int extra = length(random);
        for (int k = 0; k < extra; ++k) {
            content += random() % 50 == 0 ? '\0' : bytes[byte(random)];
        }
        content += '\n';
    }
    return content;
}

// Searches `content` put in a block as a pass holds it, the margin after it
// zeros, by windows or line by line: offer(start, line, length, line_feed) for
// each line offered, `start` counted from the block's first byte.
template <class Offer>
void search(const std::string& content, const WantedDays& days, bool windows, Offer offer) {
    std::vector<char> block(content.begin(), content.end());
    block.resize(content.size() + block_margin, '\0');
    auto take = [&](char* line, std::size_t length, bool line_feed) {
        return offer(static_cast<std::size_t>(line - block.data()), line, length, line_feed);
    };
    char* const end = block.data() + content.size();
    if (windows) {
        take_lines_avx2(days, block.data(), end, take);
    } else {
        take_lines_one_by_one(days, block.data(), end, take);
    }
}

// The lines that count among those a search offers of `content`;
// count_found_line may overwrite the byte after each.
Counted counted_by(const std::string& content, const WantedDays& days, bool windows) {
    Counted found;
    search(content, days, windows,
           [&](std::size_t start, char* line, std::size_t length, bool line_feed) {
               CountedLine counted;
               if (count_found_line(days, both_kinds, line, length, line_feed, counted)) {
                   std::vector<WantedDays::Index> on;
                   for (std::size_t i = 0; i < counted.count; ++i) {
                       on.push_back(counted.matches[i].day);
                   }
                   found.emplace_back(start, on);
               }
               return true;
           });
    return found;
}

WantedDays days_from(std::int32_t month, std::int32_t first_day, std::int32_t count) {
    WantedDays days;
    for (std::int32_t i = 0; i < count; ++i) {
        days.add({2003, month, first_day + i, (i + 6) % 7});
    }
    return days;
}

TEST(LineSearch, WindowsOfLinesOfferWhatOneByOneOffers) {
    if (!reader_has_avx2()) {
        GTEST_SKIP() << "the processor has no AVX2";
    }
    const WantedDays wanted[] = {days_from(6, 14, 1), days_from(6, 14, 8), days_from(3, 1, 1),
                                 days_from(12, 25, 7), days_from(1, 1, 31)};
    std::mt19937 random(20030614);
    std::size_t counts = 0;
    for (const WantedDays& days : wanted) {
        for (int round = 0; round < 40; ++round) {
            const std::string content = random_lines(random, days, 200);
            const Counted one_by_one = counted_by(content, days, false);
            ASSERT_EQ(counted_by(content, days, true), one_by_one) << "round " << round;
            counts += one_by_one.size();
        }
    }
    EXPECT_GT(counts, 0u) << "some lines count";
}

// `count` days from `year`-`month`-`day`, whose day of the week is `dow`.
WantedDays span_from(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t dow,
                     std::int32_t count) {
    constexpr std::int32_t months = 12;
    constexpr std::int32_t week = 7;
    WantedDays days;
    for (std::int32_t i = 0; i < count; ++i) {
        days.add({year, month, day, dow});
        dow = (dow + 1) % week;
        if (++day >
            days_in_month(static_cast<std::uint32_t>(year), static_cast<std::uint32_t>(month))) {
            day = 1;
            if (++month > months) {
                month = 1;
                ++year;
            }
        }
    }
    return days;
}

// The days of `span` on which each line that counts counts, by where it starts.
using DaysOfLines = std::map<std::size_t, std::vector<WantedDays::Index>>;

DaysOfLines days_of_lines(const Counted& counted) {
    return DaysOfLines(counted.begin(), counted.end());
}

// The same, read once for each day of `span` alone.
DaysOfLines days_of_lines_day_by_day(const std::string& content, const WantedDays& span) {
    DaysOfLines found;
    for (std::size_t i = 0; i < span.size(); ++i) {
        WantedDays alone;
        alone.add(span[i]);
        for (const auto& line : counted_by(content, alone, false)) {
            found[line.first].push_back(static_cast<WantedDays::Index>(i));
        }
    }
    return found;
}

// Lines of the days of `span`, of the days around it and of 29 February, in
// the fields' every form, among random ones.
std::string lines_around(std::mt19937& random, const WantedDays& span) {
    std::string content = random_lines(random, span, 150);
    const WantedDay around[] = {span[0], span[span.size() - 1], {0, february, leap_day, 0}};
    for (int i = 0; i < 150; ++i) {
        const WantedDay& near = around[random() % std::size(around)];
        const std::int32_t day = near.day + static_cast<std::int32_t>(random() % 5) - 2;
        content += random() % 2 == 0 ? 'B' : 'S';
        content += field(random, near.month) + field(random, day);
        content += std::to_string(random() % 10000) + static_cast<char>('0' + random() % 8);
        content += " event\n";
    }
    return content;
}

// A search of several days offers the lines a search of each day alone offers
// with them, each with the days it counts on: spans within a month, over a
// month's and a year's end, over 29 February and 1 March of leap and common
// years, and wider ones.
TEST(LineSearch, SpansOfDaysCountWhatEachDayAloneCounts) {
    if (!reader_has_avx2()) {
        GTEST_SKIP() << "the processor has no AVX2";
    }
    const WantedDays spans[] = {
        span_from(2003, 6, 14, 6, 8),  span_from(2003, 6, 28, 6, 8), span_from(2003, 12, 28, 0, 8),
        span_from(2004, 2, 25, 3, 8),  span_from(2003, 2, 25, 2, 8), span_from(2003, 3, 1, 6, 1),
        span_from(2004, 2, 29, 0, 1),  span_from(2003, 3, 1, 6, 8),  span_from(2003, 1, 31, 5, 31),
        span_from(2003, 6, 14, 6, 31), span_from(2003, 11, 1, 6, 8), span_from(2003, 9, 27, 6, 8),
        span_from(2003, 10, 1, 3, 92),
    };
    std::mt19937 random(20031228);
    for (const WantedDays& span : spans) {
        SCOPED_TRACE(testing::Message() << span[0].year << "-" << span[0].month << "-"
                                        << span[0].day << " +" << span.size() - 1);
        for (int round = 0; round < 10; ++round) {
            const std::string content = lines_around(random, span);
            const DaysOfLines day_by_day = days_of_lines_day_by_day(content, span);
            ASSERT_EQ(days_of_lines(counted_by(content, span, true)), day_by_day) << round;
            ASSERT_EQ(days_of_lines(counted_by(content, span, false)), day_by_day) << round;
            EXPECT_FALSE(day_by_day.empty());
        }
    }
}

// Where the lines a search offers of `content` start.
std::vector<std::size_t> offered_by(const std::string& content, const WantedDays& days,
                                    bool windows) {
    std::vector<std::size_t> offered;
    search(content, days, windows, [&](std::size_t start, char*, std::size_t, bool) {
        offered.push_back(start);
        return true;
    });
    return offered;
}

// A rule line's digits stand where a fixed-column line has its month and day,
// and rule out nothing: only its reading tells its days.
TEST(LineSearch, WindowsOfferEveryRuleLine) {
    if (!reader_has_avx2()) {
        GTEST_SKIP() << "the processor has no AVX2";
    }
    const std::string rules =
        "=B 06-14: a\n=S 1985-06-14: b\n=R 07-03 +346: c\n=B 2nd sat jun: d\n";
    // Each line at every place in a window.
    for (std::size_t padding = 0; padding < 64; ++padding) {
        const std::string content = "#" + std::string(padding, 'x') + "\n" + rules;
        const std::vector<std::size_t> one_by_one = offered_by(content, days_from(6, 14, 1), false);
        EXPECT_EQ(one_by_one.size(), 4u);
        EXPECT_EQ(offered_by(content, days_from(6, 14, 1), true), one_by_one) << padding;
    }
}

TEST(LineSearch, WindowsStopWhenTakeDoes) {
    if (!reader_has_avx2()) {
        GTEST_SKIP() << "the processor has no AVX2";
    }
    std::string content;
    for (int i = 0; i < 10; ++i) {
        content += "B06141929 line of the day\n";
    }
    std::vector<char> block(content.begin(), content.end());
    block.resize(content.size() + block_margin, '\0');
    int taken = 0;
    auto take = [&](char*, std::size_t, bool) { return ++taken < 3; };
    EXPECT_FALSE(
        take_lines_avx2(days_from(6, 14, 1), block.data(), block.data() + content.size(), take));
    EXPECT_EQ(taken, 3);
}

} // namespace
#endif
