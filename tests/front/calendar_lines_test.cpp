// The table of calendar lines, and the lists kept outside the program that must
// name the same lines: the bash completion's switches and the manual page's
// letters.
#include "front/calendar_lines.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_source(const std::string& name) {
    std::ifstream in(std::string(TEVO_SOURCE_DIR) + "/" + name);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CalendarLines, LettersNameOneLineEach) {
    std::set<std::string> seen;
    for (const CalendarLine& line : calendar_lines) {
        SCOPED_TRACE(line.label);
        EXPECT_TRUE(seen.insert(calendar_line_letters(line)).second);
        // "+call" is read before the letters.
        EXPECT_NE(line.first, 'a');
        EXPECT_TRUE(line.first >= 'a' && line.first <= 'z');
        EXPECT_TRUE(line.second == '\0' || (line.second >= 'a' && line.second <= 'z'));
        // A first letter either names a line alone or needs a second one.
        for (const CalendarLine& other : calendar_lines) {
            if (&other != &line && other.first == line.first) {
                EXPECT_NE(line.second, '\0');
            }
        }
        EXPECT_EQ(line.usage_name != nullptr, !line.on_by_default);
    }
}

TEST(CalendarLines, TheCompletionOffersEveryLineAndNoOther) {
    const std::string script = read_source("completion/tevo.bash");
    std::set<std::string> offered;
    const std::regex calendar_switch(R"((^|\s)([-+]c[a-z]*)(?=\s|$))");
    for (auto it = std::sregex_iterator(script.begin(), script.end(), calendar_switch);
         it != std::sregex_iterator(); ++it) {
        offered.insert((*it)[2]);
    }
    std::set<std::string> expected;
    for (const char* sign : {"-", "+"}) {
        expected.insert(std::string(sign) + "c");
        expected.insert(std::string(sign) + "call");
        for (const CalendarLine& line : calendar_lines) {
            expected.insert(std::string(sign) + "c" + calendar_line_letters(line));
        }
    }
    EXPECT_EQ(offered, expected);
}

// The manual page lists the letters after "-cx" in two blocks, the lines on at
// start-up and the further ones, each entry a ".B letters" line and the line's
// label (or the label, a comma and more words).
std::vector<std::vector<std::pair<std::string, std::string>>> manual_lists() {
    const std::string page = read_source("doc/tevo.1.in");
    const std::size_t start = page.find("Switch one calendar line off or on.");
    EXPECT_NE(start, std::string::npos);
    std::istringstream in(page.substr(start));
    std::vector<std::vector<std::pair<std::string, std::string>>> lists;
    std::string text;
    bool inside = false;
    while ((inside || lists.size() < 2) && std::getline(in, text)) {
        if (text == ".RS") {
            inside = true;
            lists.emplace_back();
        } else if (text == ".RE") {
            inside = false;
        } else if (inside && text.rfind(".B ", 0) == 0) {
            std::string name;
            std::getline(in, name);
            lists.back().emplace_back(text.substr(3), name);
        }
    }
    return lists;
}

TEST(CalendarLines, TheManualPageListsEveryLineInItsBlock) {
    const auto lists = manual_lists();
    ASSERT_EQ(lists.size(), 2u);
    std::vector<std::pair<std::string, std::string>> expected[2];
    for (const CalendarLine& line : calendar_lines) {
        expected[line.on_by_default ? 0 : 1].emplace_back(calendar_line_letters(line), line.label);
    }
    for (std::size_t block = 0; block < 2; ++block) {
        ASSERT_EQ(lists[block].size(), expected[block].size()) << "block " << block;
        for (std::size_t i = 0; i < expected[block].size(); ++i) {
            const auto& [page_letters, page_name] = lists[block][i];
            const auto& [table_letters, label] = expected[block][i];
            EXPECT_EQ(page_letters, table_letters);
            EXPECT_TRUE(page_name == label || page_name.rfind(label + ", ", 0) == 0)
                << page_name << " for " << label;
        }
    }
}

} // namespace
