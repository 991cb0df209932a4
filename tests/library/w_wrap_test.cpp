/*
 * Checks word_wrap and get_word, which work in place on a writable, zero-terminated text. The
 * wrapping tests go through a helper that copies a literal into a buffer and hands back the
 * result; the get_word tests call it directly on local arrays. Widths count columns rather than
 * bytes, and a line has to stay below the width, not just within it. The tab size is global state
 * shared by the tests, so those that change it use a fixture that resets it.
 */
#include "library/w_wrap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The largest width there is: nothing reaches it, so line feeds and tabs still become blanks but
// no break is set.
constexpr std::uint32_t unlimited = static_cast<std::uint32_t>(-1);

// Wraps a copy, since word_wrap writes into its argument and needs the closing zero. The returned
// string is built before the buffer goes away.
std::string wrap(std::string text, std::uint32_t width) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* result = word_wrap(buffer.data(), width);
    EXPECT_EQ(result, buffer.data());
    return result;
}

struct WrapCase {
    std::uint32_t width;
    const char* input;
    const char* expected;
};

class TabSize : public testing::Test {
  protected:
    // The plain WordWrap tests expect a tab to become one blank, so a size left at 4 would change
    // their results.
    void TearDown() override { set_tab_size(0); }
};

TEST(WordWrap, BreaksAtTheFirstCharacterOfTheGapThatReachesTheWidth) {
    // In the first case 3 + 4 columns stay below 10, but 7 + 4 = 11 do not, so the second gap
    // becomes the line feed.
    const WrapCase cases[] = {
        {10, "aaa bbb ccc", "aaa bbb\nccc"},
        {8, "aaa bbb", "aaa bbb"},          // 7 columns stay below 8
        {7, "aaa bbb", "aaa\nbbb"},         // 7 columns would reach 7
        {7, "aaa  bbb", "aaa\n bbb"},       // the second blank begins the next line
        {5, "abcdefgh ij", "abcdefgh\nij"}, // an overlong word stays whole
        {6, "ab cdefghij kl", "ab\ncdefghij\nkl"},
        {0, "a b c", "a\nb\nc"}, // width 0: every gap breaks
        {1, "a b c", "a\nb\nc"},
        {3, "ab c", "ab\nc"},
        {4, "ab c", "ab\nc"}, // 2 + 2 columns reach 4
        {5, "ab c", "ab c"},
        {4, "abc ", "abc\n"},                     // a trailing blank is a gap like any other
        {3, " abcd", "\nabcd"},                   // so is a leading one
        {10, "aaaa\tbbbb ccc", "aaaa bbbb\nccc"}, // a tab is a blank of one column
        {80, "one\ntwo", "one two"},              // line feeds of the text are gaps
        {10, "Dvo\xC5\x99\xC3\xA1k ab", "Dvo\xC5\x99\xC3\xA1k ab"}, // 9 columns, 11 bytes
        {9, "Dvo\xC5\x99\xC3\xA1k ab", "Dvo\xC5\x99\xC3\xA1k\nab"},
        {5, "", ""},
        {unlimited, "one\ntwo\tthree four", "one two three four"},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(wrap(c.input, c.width), c.expected) << "width " << c.width << ": " << c.input;
    }
}

TEST(WordWrap, EveryLineStaysBelowTheWidthUnlessItIsOneWord) {
    const std::string text = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do "
                             "eiusmod tempor incididunt ut labore et dolore magna aliqua. Ut "
                             "enim ad minim veniam, quis nostrud exercitation ullamco laboris.";
    for (std::uint32_t width = 0; width <= 120; ++width) {
        const std::string wrapped = wrap(text, width);
        // A break replaces a gap character and adds none, so the length holds at every width.
        ASSERT_EQ(wrapped.size(), text.size());
        std::size_t start = 0;
        // With <= a text that ends in a line feed still gets its empty last line looked at.
        while (start <= wrapped.size()) {
            std::size_t end = wrapped.find('\n', start);
            if (end == std::string::npos) {
                end = wrapped.size();
            }
            const std::string line = wrapped.substr(start, end - start);
            const bool one_word = line.find(' ') == std::string::npos;
            EXPECT_TRUE(line.size() < width || one_word) << width << ": [" << line << "]";
            start = end + 1;
        }
    }
}

TEST(WordWrap, TextWithoutGapsIsNeverBroken) {
    EXPECT_EQ(wrap("unbreakable", 3), "unbreakable");
}

TEST(GetWord, MeasuresGapThenWord) {
    char text[] = "  ab\n cd";
    char* end = nullptr;
    EXPECT_EQ(get_word(text, &end), 4u);
    EXPECT_EQ(end, text + 4);
    // Starts where the first call stopped: line feed, blank and two letters make 4.
    EXPECT_EQ(get_word(end, &end), 4u); // the line feed counts 1 and became a blank
    EXPECT_STREQ(text, "  ab  cd");
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(get_word(end), 0u);
}

TEST(GetWord, Utf8ContinuationBytesCountNothing) {
    char dvorak[] = "Dvo\xC5\x99\xC3\xA1k";
    EXPECT_EQ(get_word(dvorak), 6u);
    char euro[] = "\xE2\x82\xAC"; // one three-byte character
    EXPECT_EQ(get_word(euro), 1u);
}

TEST_F(TabSize, PositiveTabSizeCountsTabsAndKeepsThem) {
    set_tab_size(4);
    EXPECT_EQ(tab_size, 4);
    EXPECT_EQ(wrap("ab\tcd", 9), "ab\tcd"); // 2 + 4 + 2 columns
    // The 8 columns now reach the width, so the tab itself is overwritten by the break.
    EXPECT_EQ(wrap("ab\tcd", 8), "ab\ncd");
}

TEST_F(TabSize, NegativeTabSizeCountsOneAndKeepsTabs) {
    set_tab_size(-1);
    EXPECT_EQ(wrap("ab\tcd", 6), "ab\tcd");
    EXPECT_EQ(wrap("ab\tcd", 5), "ab\ncd");
}

TEST_F(TabSize, ZeroTabSizeTurnsTabsIntoBlanks) {
    set_tab_size(0);
    EXPECT_EQ(wrap("ab\t\tcd", 80), "ab  cd");
}

} // namespace
