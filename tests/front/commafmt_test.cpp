/*
 * Checks commafmt, which writes a number with thousands separators into a caller's buffer of a
 * given size and returns the length of the text, or 0 with an empty text when it does not fit.
 */
#include "front/commafmt.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Commafmt, GroupsDigitsOrGivesNothing) {
    const struct {
        // Counts the terminator too: 9,999,999 has nine characters and fits 10, while -1,234,567
        // has ten and needs 11.
        std::int32_t size;
        std::int32_t number;
        const char* text; // "" when it does not fit
    } cases[] = {
        {10, 0, "0"},
        {10, 999, "999"},
        {10, 1000, "1,000"},
        {10, -1234567, ""},
        {11, -1234567, "-1,234,567"},
        {10, 2452805, "2,452,805"},
        {10, 9999999, "9,999,999"},
        {10, 10000000, ""},
        {10, -999999, "-999,999"},
        {10, -1000000, ""},
        {2, 7, "7"},
        {2, 10, ""},
        {2, -7, ""},
        {4, 999, "999"},
        {4, 1000, ""},
        {6, 1000, "1,000"},
        {15, INT_MIN, "-2,147,483,648"},
        {14, INT_MIN, ""},
        {15, INT_MAX, "2,147,483,647"},
    };
    for (const auto& c : cases) {
        char buffer[32];
        // The fill makes a write past the given size visible: the byte at c.size must still be x
        // afterwards.
        std::memset(buffer, 'x', sizeof buffer);
        const std::uint32_t length = commafmt(buffer, c.size, c.number);
        EXPECT_STREQ(buffer, c.text) << c.number << " in " << c.size;
        EXPECT_EQ(length, std::strlen(c.text)) << c.number << " in " << c.size;
        EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer: " << c.number;
    }
}

TEST(Commafmt, TinyBuffers) {
    char buffer[2] = {'x', 'x'};
    // Size 0 has no room even for a terminator, so nothing may be written; size 1 holds the
    // terminator alone.
    EXPECT_EQ(commafmt(buffer, 0, 5), 0u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(commafmt(buffer, 1, 5), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
}

} // namespace
