// The page's colours: in the light and the dark scheme alike, every text colour
// stands out from every background it is drawn on by a contrast ratio of at least
// 4.5:1, the WCAG 2 level AA for text (relative luminance of sRGB colours).
#include "front/page_style.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace {

using Scheme = std::map<std::string, std::string>; // "--text" to "#1d1f23"

// The custom property "--name: #rrggbb;" that begins at `at` in `sheet`, as its
// name and colour; nothing when another text begins there.
std::optional<std::pair<std::string, std::string>> property_colour(const std::string& sheet,
                                                                   std::size_t at) {
    const auto small = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    std::size_t end = at + 2;
    while (end < sheet.size() && small(sheet[end])) {
        ++end;
    }
    if (end == at + 2 || end >= sheet.size() || sheet[end] != ':') {
        return std::nullopt;
    }
    const std::string name = sheet.substr(at, end - at);
    std::size_t colour = end + 1;
    while (colour < sheet.size() && std::isspace(static_cast<unsigned char>(sheet[colour]))) {
        ++colour;
    }
    constexpr std::size_t hex_digits = 6;
    if (colour + 1 + hex_digits >= sheet.size() || sheet[colour] != '#' ||
        !std::all_of(sheet.begin() + static_cast<std::ptrdiff_t>(colour + 1),
                     sheet.begin() + static_cast<std::ptrdiff_t>(colour + 1 + hex_digits), hex) ||
        sheet[colour + 1 + hex_digits] != ';') {
        return std::nullopt;
    }
    return std::pair{name, sheet.substr(colour, 1 + hex_digits)};
}

// The custom properties of the stylesheet's first `:root` rule (the light scheme)
// and of the one under prefers-color-scheme: dark.
std::pair<Scheme, Scheme> schemes() {
    const std::string sheet = page_stylesheet();
    const std::size_t dark_start = sheet.find("@media (prefers-color-scheme: dark)");
    auto read = [&](std::size_t from, std::size_t to) {
        Scheme scheme;
        const std::string block = sheet.substr(from, to - from);
        for (std::size_t at = block.find("--"); at != std::string::npos;
             at = block.find("--", at + 2)) {
            if (auto colour = property_colour(block, at)) {
                scheme[colour->first] = colour->second;
            }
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
