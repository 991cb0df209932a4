#include "library/text_writer.h"

#include "library/report_output.h"
#include "library/text.h"
#include "library/w_wrap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// What `text` shows as wrapped word by word: masked where it must be, wrapped
// in a copy by word_wrap, every further line after `indent` blanks.
std::string by_words(const std::string& text, std::int32_t width, std::int32_t indent) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    if (has_control_or_c1_lead(text.data(), text.size())) {
        mask_controls(copy.data());
    }
    word_wrap(copy.data(), static_cast<std::uint32_t>(width) - static_cast<std::uint32_t>(indent));
    std::string shown;
    for (const char* p = copy.data(); *p != '\0'; ++p) {
        shown += *p;
        if (*p == '\n') {
            shown.append(static_cast<std::size_t>(indent), ' ');
        }
    }
    return shown;
}

std::string wrapped(const std::string& text, std::int32_t width, std::int32_t indent) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    RangeBytes out;
    write_wrapped(copy.data(), width, indent, out);
    return out.bytes();
}

// Every text of blanks and letters up to 10 bytes long, at every width up to
// beyond its length: the line-at-a-time wrap of ASCII texts and the fit of
// short ones break where the wrap word by word does.
TEST(WriteWrapped, EveryShortTextOfWordsAndBlanksBreaksAsWordByWord) {
    constexpr std::size_t longest = 10;
    for (std::size_t length = 0; length <= longest; ++length) {
        for (std::uint32_t pattern = 0; pattern < (1u << length); ++pattern) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) {
                text += (pattern >> i & 1u) != 0 ? ' ' : static_cast<char>('a' + i);
            }
            for (std::int32_t width = 0; width <= static_cast<std::int32_t>(longest) + 2; ++width) {
                ASSERT_EQ(wrapped(text, width, 0), by_words(text, width, 0))
                    << "width " << width << ": [" << text << "]";
            }
        }
    }
}

TEST(WriteWrapped, TextsAroundTheWidthBreakAsWordByWord) {
    const std::string x19(19, 'x');
    const std::string texts[] = {
        x19,                                   // one column short of 20
        x19 + "y",                             // exactly 20
        x19 + "yz",                            // one more
        x19 + " y",                            // the blank at the width
        "ab " + x19 + " cd",                   // a word longer than the width
        "ab cd ef gh ij kl mn op qr st",       // several lines
        "ab cd ef gh ij kl mn op   ",          // trailing blanks
        "   ab cd ef gh ij kl mn op",          // leading blanks
        "ab  cd  ef  gh  ij  kl  mn",          // gaps of two
        "Dvo\xC5\x99\xC3\xA1k ab cd ef gh ij", // UTF-8: 17 bytes fit in 20 columns
        "Dvo\xC5\x99\xC3\xA1k Dvo\xC5\x99\xC3\xA1k Dvo\xC5\x99\xC3\xA1k",
        "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
        "ab\tcd\tef gh ij kl mn op qr",        // tabs become blanks
        "ab\acd \x7F ef \xC2\x85 gh ij kl mn", // controls are masked
        "ab\ncd ef",
        "",
    };
    constexpr std::int32_t width = 28; // 20 columns after the indent
    constexpr std::int32_t indent = 8;
    for (const std::string& text : texts) {
        for (std::int32_t shift = -3; shift <= 3; ++shift) {
            EXPECT_EQ(wrapped(text, width + shift, indent), by_words(text, width + shift, indent))
                << "width " << width + shift << ": [" << text << "]";
        }
    }
}

TEST(WriteWrapped, IndentWiderThanTheWidthNeverBreaks) {
    const std::string text = "ab cd ef gh ij kl mn op qr st";
    EXPECT_EQ(wrapped(text, 4, 10), text);
    EXPECT_EQ(by_words(text, 4, 10), text);
}

TEST(WriteWrapped, LeavesAnAsciiTextAsItWas) {
    char text[] = "ab cd ef gh";
    RangeBytes out;
    write_wrapped(text, 5, 0, out);
    EXPECT_EQ(out.bytes(), "ab\ncd\nef\ngh");
    EXPECT_STREQ(text, "ab cd ef gh");
}

} // namespace
