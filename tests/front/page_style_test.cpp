// The page's colours: in the light and the dark scheme alike, every text colour
// stands out from every background it is drawn on by a contrast ratio of at least
// 4.5:1, the WCAG 2 level AA for text (relative luminance of sRGB colours).
#include "front/page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <string>

namespace {

using Scheme = std::map<std::string, std::string>; // "--text" to "#1d1f23"

// The custom properties of the stylesheet's first `:root` rule (the light scheme)
// and of the one under prefers-color-scheme: dark.
std::pair<Scheme, Scheme> schemes() {
    const std::string sheet = page_stylesheet();
    const std::size_t dark_start = sheet.find("@media (prefers-color-scheme: dark)");
    const std::regex property("(--[a-z]+):\\s*(#[0-9a-f]{6});");
    auto read = [&](std::size_t from, std::size_t to) {
        Scheme scheme;
        const std::string part = sheet.substr(from, to - from);
        for (std::sregex_iterator i(part.begin(), part.end(), property), end; i != end; ++i) {
            scheme[(*i)[1]] = (*i)[2];
        }
        return scheme;
    };
    return {read(0, dark_start),
            read(dark_start, sheet.find('}', sheet.find('{', dark_start) + 1))};
}

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const std::string& hex) {
    const int rgb = std::stoi(hex.substr(1), nullptr, 16);
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

double contrast(const std::string& a, const std::string& b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST(PageStyle, TextStandsOutInBothSchemes) {
    const auto [light, dark] = schemes();
    const char* const texts[] = {"--text", "--muted", "--link", "--alert"};
    const char* const backgrounds[] = {"--page", "--panel"};
    for (const auto& [name, scheme] : {std::pair{"light", light}, std::pair{"dark", dark}}) {
        ASSERT_EQ(scheme.size(), 7u) << name;
        for (const char* text : texts) {
            for (const char* background : backgrounds) {
                const double ratio = contrast(scheme.at(text), scheme.at(background));
                EXPECT_GE(ratio, 4.5) << name << " " << text << " on " << background;
                std::printf("%s %s on %s: %.2f:1\n", name, text, background, ratio);
            }
        }
    }
}

// The WCAG formula itself, on the ends of its scale.
TEST(PageStyle, ContrastOfBlackAndWhiteIs21) {
    EXPECT_NEAR(contrast("#000000", "#ffffff"), 21.0, 1e-9);
    EXPECT_NEAR(contrast("#777777", "#777777"), 1.0, 1e-9);
}

} // namespace
