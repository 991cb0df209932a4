// The calendar lines wrapped to the width: further lines under the value, at
// column 16, broken only between words.
#include "run_tevo.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using tevo_test::run_tevo;
using tevo_test::RunOptions;

std::string report(const char* columns) {
    RunOptions options;
    options.args = {"-f14062003", "-l", "+call"};
    if (columns != nullptr) {
        options.env["COLUMNS"] = columns;
    }
    return run_tevo(options).out;
}

// Characters, not bytes.
std::size_t characters(const std::string& line) {
    std::size_t count = 0;
    for (const char c : line) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

TEST(CalendarWrap, AtFiftyColumns) {
    const std::string out = report("50");
    EXPECT_NE(out.find("Bahá'í         ‘Izzat (10) of Núr (5), BE 160,\n"
                       "               year Jád\n"),
              std::string::npos);
    EXPECT_NE(out.find("Lunar          100% lit, waning; full moon today,\n"
                       "               11:16 UTC\n"),
              std::string::npos);
    EXPECT_NE(out.find("Gregorian      Saturday, June 14, AD 2003\n"), std::string::npos);
}

TEST(CalendarWrap, WideEnoughChangesNothing) {
    EXPECT_EQ(report("80"), report(nullptr));
    EXPECT_EQ(report("200"), report(nullptr));
}

// The line from its 16th character on: the value or a piece of it.
std::string value_part(const std::string& line) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 && seen++ == 15) {
            return line.substr(i);
        }
    }
    return "";
}

// Joined again, the lines give the unwrapped report; each is shorter than the
// width, or holds one word alone, and no word is cut.
TEST(CalendarWrap, NeverMidWord) {
    const std::string whole = report("1000");
    for (int width = 1; width <= 80; ++width) {
        const std::string out = report(std::to_string(width).c_str());
        std::istringstream lines(out);
        std::string joined;
        for (std::string line; std::getline(lines, line);) {
            const bool continued = line.starts_with(std::string(15, ' ')) && !joined.empty();
            EXPECT_TRUE(characters(line) < static_cast<std::size_t>(width) ||
                        value_part(line).find(' ') == std::string::npos)
                << width << ": " << line;
            if (continued) {
                joined.back() = ' ';
                line = line.substr(15);
            }
            joined += line + "\n";
        }
        EXPECT_EQ(joined, whole) << width;
    }
}

} // namespace
