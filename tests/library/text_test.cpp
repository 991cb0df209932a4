#include "library/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every byte value at every position of texts a little longer than two words,
// so that both the eight-byte steps and the bytes after them meet it.
TEST(Text, ControlOrC1LeadIsFoundWhereverItStands) {
    for (int value = 1; value < 256; ++value) {
        const auto byte = static_cast<char>(value);
        const bool wanted = is_control(byte) || value == c1_lead;
        for (std::size_t length = 1; length <= 19; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = byte;
                ASSERT_EQ(has_control_or_c1_lead(text.data(), length), wanted)
                    << "byte " << value << " at " << at << " of " << length;
            }
        }
    }
}

TEST(Text, BytesBeyondTheLengthAreNotLookedAt) {
    const char text[] = "plain text\x01\x7F";
    EXPECT_FALSE(has_control_or_c1_lead(text, 10));
    EXPECT_TRUE(has_control_or_c1_lead(text, 11));
    EXPECT_FALSE(has_control_or_c1_lead(text, 0));
}

TEST(Text, BackslashGoesBeforeEachSpecialByteAndANul) {
    EXPECT_EQ(backslash_escaped("a*b?[c]", "*?["), "a\\*b\\?\\[c]");
    EXPECT_EQ(backslash_escaped("", "*"), "");
    EXPECT_EQ(backslash_escaped(std::string("a\0b", 3), "*"), std::string("a\\\0b", 4));
}

} // namespace
