// The search that rules out the lines of other days many at a time against the
// one that looks at each line: the lines that count among those each offers
// must be the same, whatever the bytes of the fields and wherever the lines
// fall in the search's windows.
#include "library/line_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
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
