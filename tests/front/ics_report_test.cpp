// The iCalendar feed's text: its values escaped, its lines folded.
#include "front/ics_report.h"

#include <gtest/gtest.h>

namespace {

TEST(IcsText, EscapesWhatTheFormatReads) {
    // U+FFFD, the replacement character, in UTF-8.
    const std::string fffd = "\xEF\xBF\xBD";
    // A backslash goes before a semicolon, a comma and a backslash, and a newline becomes a
    // backslash and an "n". A tab stays, but the other control characters here become U+FFFD, the
    // two-byte ones too; U+00A0, just past that range, stays. Malformed UTF-8 gets one mark for
    // each bad byte, so the three bytes of an encoded surrogate give three.
    const struct {
        const char* text;
        std::string value;
    } cases[] = {
        {"", ""},
        {"Otto & Anna", "Otto & Anna"},
        {"a;b,c\\d", "a\\;b\\,c\\\\d"},
        {"line\nnext", "line\\nnext"},
        {"tab\there", "tab\there"},
        {"\x01\x1F\x7F", fffd + fffd + fffd},
        {"C1 \xC2\x85 \xC2\x9F \xC2\xA0", "C1 " + fffd + " " + fffd + " \xC2\xA0"},
        {"Dvo\xC5\x99\xC3\xA1k", "Dvo\xC5\x99\xC3\xA1k"},
        {"bad \xFF \xC3( \xED\xA0\x80", "bad " + fffd + " " + fffd + "( " + fffd + fffd + fffd},
        {"\xF0\x9F\x8E\x82 cake", "\xF0\x9F\x8E\x82 cake"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ics_text(c.text), c.value) << c.text;
    }
}

// Unfolding gives back the line; no line is longer than 75 octets and none
// splits a character.
TEST(IcsFolding, KeepsEveryLineWithinItsOctets) {
    const std::string two = "\xC5\x99";          // ř
    const std::string four = "\xF0\x9F\x8E\x82"; // a cake
    // Units of one, two and four octets and a mix make the limit fall at different places within a
    // character. With the two-octet unit, 8 + 2 * 33 = 74, so the next character would cross octet
    // 75 and has to move down whole.
    for (const std::string& unit : {std::string("a"), two, four, "ab" + two + four}) {
        for (std::size_t length = 0; length < 400; ++length) {
            std::string line = "SUMMARY:";
            while (line.size() < length) {
                line += unit;
            }
            const std::string folded = ics_folded(line);
            // The loop below relies on this ending. Without a last CRLF find would return npos,
            // end + 2 would wrap round to 1, and the loop would not finish.
            ASSERT_TRUE(folded.ends_with("\r\n"));
            std::string unfolded;
            std::size_t start = 0;
            while (start < folded.size()) {
                const std::size_t end = folded.find("\r\n", start);
                const std::string part = folded.substr(start, end - start);
                EXPECT_LE(part.size(), 75u) << line;
                ASSERT_FALSE(part.empty());
                if (start == 0) {
                    unfolded = part;
                } else {
                    ASSERT_EQ(part[0], ' ') << line;
                    // In UTF-8 a byte of the form 10xxxxxx continues a character, so a folded line
                    // must not begin with one after its space.
                    EXPECT_NE(static_cast<unsigned char>(part[1]) & 0xC0, 0x80) << line;
                    unfolded += part.substr(1);
                }
                start = end + 2;
            }
            EXPECT_EQ(unfolded, line);
        }
    }
}

TEST(IcsFolding, FoldsAtTheSeventyFifthOctet) {
    const std::string line(75, 'x');
    EXPECT_EQ(ics_folded(line), line + "\r\n");
    EXPECT_EQ(ics_folded(line + "yz"), line + "\r\n yz\r\n");
    // The space that opens a continuation line counts towards its 75 octets, which leaves 74 for
    // text. These 150 characters therefore need a third line for the last one.
    const std::string long_line(75 + 74 + 1, 'x');
    EXPECT_EQ(ics_folded(long_line),
              std::string(75, 'x') + "\r\n " + std::string(74, 'x') + "\r\n x\r\n");
}

} // namespace
