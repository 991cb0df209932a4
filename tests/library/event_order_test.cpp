#include "library/event_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

int sign(std::int64_t value) {
    return (value > 0) - (value < 0);
}

// The text order as a byte-by-byte comparison, A to Z folded to a to z, bytes
// read as unsigned values, the shorter text first when one begins the other.
int folded_bytes_order(const std::string& first, const std::string& second) {
    auto fold = [](char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    };
    for (std::size_t i = 0;; ++i) {
        const int mine = i < first.size() ? fold(first[i]) : 0;
        const int theirs = i < second.size() ? fold(second[i]) : 0;
        if (mine != theirs || mine == 0) {
            return sign(mine - theirs);
        }
    }
}

std::int32_t order_of(std::int32_t first_year, const std::string& first, std::int32_t second_year,
                      const std::string& second) {
    std::string first_text = first, second_text = second;
    return event_order({first_year, event_birthday, first_text.data()},
                       {second_year, event_birthday, second_text.data()});
}

// Every byte value at every place of a word, behind texts of every length up
// to three words: a word read at once is the word read byte by byte.
TEST(EventOrder, AWordReadAtOnceIsTheWordReadByteByByte) {
    for (int value = 1; value < 256; ++value) {
        for (std::size_t length = 1; length <= 3 * text_word_bytes; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, "aZ@[`{"[(length + at) % 6]);
                text[at] = static_cast<char>(value);
                for (std::size_t depth = 0; depth <= length; depth += text_word_bytes) {
                    ASSERT_EQ(text_word_within(text.c_str(), length, depth),
                              text_word(text.c_str(), depth))
                        << "byte " << value << " at " << at << " of " << length << ", depth "
                        << depth;
                }
            }
        }
    }
}

TEST(EventOrder, YearsDecideByTheirDifference) {
    EXPECT_EQ(order_of(1900, "Bob", 1950, "Ada"), -50);
    EXPECT_EQ(order_of(9999, "", -999, "z"), 10998);
    EXPECT_EQ(order_of(0, "a", -1, "a"), 1);
}

// Every pair of texts of up to three bytes from letters that fold, a byte
// between the two cases and one above 127, behind common beginnings that put
// the difference on either side of a word's end: the words order the texts as
// their folded bytes do.
TEST(EventOrder, WordsOrderTextsAsTheirFoldedBytesWhereverTheyDiffer) {
    const std::string alphabet = "Aab[\xC3";
    std::vector<std::string> tails{""};
    for (std::size_t from = 0, length = 1; length <= 3; ++length) {
        const std::size_t to = tails.size();
        for (std::size_t i = from; i < to; ++i) {
            for (char c : alphabet) {
                tails.push_back(tails[i] + c);
            }
        }
        from = to;
    }
    for (const std::size_t common : {0U, 5U, 6U, 7U, 8U, 15U, 16U}) {
        const std::string start(common, 'q');
        for (const std::string& x : tails) {
            for (const std::string& y : tails) {
                const std::string first = start + x, second = start + y;
                ASSERT_EQ(sign(order_of(2000, first, 2000, second)),
                          folded_bytes_order(first, second))
                    << '"' << first << "\" / \"" << second << '"';
            }
        }
    }
}

TEST(EventOrder, LaterPlacesComeFirstAmongEqualRecords) {
    EXPECT_TRUE(placed_before(7, 3));
    EXPECT_FALSE(placed_before(3, 7));
    EXPECT_FALSE(placed_before(3, 3));
}

} // namespace
