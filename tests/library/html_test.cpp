// Text written into an HTML page: escaped, and valid UTF-8 whatever the bytes.
#include "library/html.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string written(const std::string& text) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    EXPECT_TRUE(html_write_text(out, text.data(), text.size()));
    std::fclose(out);
    std::string result(buffer, size);
    std::free(buffer);
    return result;
}

const std::string fffd = "\xEF\xBF\xBD";

TEST(HtmlText, EscapesMarkupAndReplacesWhatIsNoText) {
    const struct {
        std::string text;
        std::string page;
    } cases[] = {
        {"plain text", "plain text"},
        {"Otto & Anna <b>\"x\"</b> 'y'", "Otto &amp; Anna &lt;b&gt;&quot;x&quot;&lt;/b&gt; 'y'"},
        {"&amp;", "&amp;amp;"},
        {"a\tb\nc", "a b\nc"},
        // Well-formed UTF-8 of every length passes.
        {"Dvo\xC5\x99\xC3\xA1k \xE2\x82\xAC \xF0\x9F\x8E\x82",
         "Dvo\xC5\x99\xC3\xA1k \xE2\x82\xAC \xF0\x9F\x8E\x82"},
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"\xF4\x8F\xBF\xBD", "\xF4\x8F\xBF\xBD"}, // U+10FFFD, the last one allowed
        // Controls: C0 (NUL included), DEL, C1.
        {std::string("a\0b", 3), "a" + fffd + "b"},
        {"a\x01\x1b[31mb\r\x7f", "a" + fffd + fffd + "[31mb" + fffd + fffd},
        {"\xC2\x85", fffd + fffd},
        {"\xC2\x9F\xC2\xA0", fffd + fffd + "\xC2\xA0"},
        // Noncharacters.
        {"\xEF\xB7\x90", fffd + fffd + fffd},            // U+FDD0
        {"\xEF\xBF\xBE", fffd + fffd + fffd},            // U+FFFE
        {"\xF0\x9F\xBF\xBF", fffd + fffd + fffd + fffd}, // U+1FFFF
        // Ill-formed: stray continuation, overlong, surrogate, past U+10FFFF, cut short.
        {"\x80x", fffd + "x"},
        {"\xC0\xAF", fffd + fffd},
        {"\xE0\x80\xAF", fffd + fffd + fffd},
        {"\xED\xA0\x80", fffd + fffd + fffd},
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"\xF5\x80\x80\x80", fffd + fffd + fffd + fffd},
        {"\xFF", fffd},
        {"end\xE2\x82", "end" + fffd + fffd},
        {"\xC3(", fffd + "("},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written(c.text), c.page) << c.text;
    }
}

// Every byte value, alone and after each possible lead byte: the result never
// holds a byte of markup, a control but tab and line feed, or ill-formed UTF-8.
TEST(HtmlText, AnyTwoBytesGiveValidText) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string text{static_cast<char>(first), static_cast<char>(second)};
            const std::string page = written(text);
            for (std::size_t i = 0; i < page.size();) {
                const std::size_t length = html_character_length(&page[i], page.size() - i);
                ASSERT_NE(length, 0u) << first << " " << second;
                ASSERT_EQ(std::string("<>\"\t").find(page[i]), std::string::npos);
                i += length;
            }
        }
    }
}

} // namespace
