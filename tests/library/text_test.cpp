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

// Every byte value at every position of texts up to three sixteen-byte steps
// long, and the texts' high bytes, found alike with and without SSE2.
TEST(Text, TextBytesFindControlsAndHighBytesWhereverTheyStand) {
    for (int value = 1; value < 256; ++value) {
        const auto byte = static_cast<char>(value);
        const bool controls = is_control(byte) || value == c1_lead;
        const bool high = value > 0x7F;
        for (std::size_t length = 1; length <= 48; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = byte;
                const TextBytes found = text_bytes(text.data(), length);
                ASSERT_EQ(found.controls, controls) << "byte " << value << " at " << at;
                ASSERT_EQ(found.high, high) << "byte " << value << " at " << at;
                if (length >= sizeof(std::uint64_t)) {
                    const TextBytes by_words =
                        text_detail::text_bytes_by_words(text.data(), length);
                    ASSERT_EQ(by_words.controls, controls) << "byte " << value << " at " << at;
                    ASSERT_EQ(by_words.high, high) << "byte " << value << " at " << at;
                }
            }
        }
    }
}

TEST(Text, BytesBeyondTheLengthAreNotLookedAt) {
    const char text[] = "plain text\x01\x7F";
    EXPECT_FALSE(has_control_or_c1_lead(text, 10));
    EXPECT_TRUE(has_control_or_c1_lead(text, 11));
    EXPECT_FALSE(has_control_or_c1_lead(text, 0));
    const char long_text[] = "a text of some thirty-two bytes\x01\xC3";
    EXPECT_FALSE(text_bytes(long_text, 31).controls);
    EXPECT_FALSE(text_bytes(long_text, 31).high);
    EXPECT_TRUE(text_bytes(long_text, 32).controls);
    EXPECT_TRUE(text_bytes(long_text, 33).high);
}

TEST(Text, BackslashGoesBeforeEachSpecialByteAndANul) {
    EXPECT_EQ(backslash_escaped("a*b?[c]", "*?["), "a\\*b\\?\\[c]");
    EXPECT_EQ(backslash_escaped("", "*"), "");
    EXPECT_EQ(backslash_escaped(std::string("a\0b", 3), "*"), std::string("a\\\0b", 4));
}

} // namespace
