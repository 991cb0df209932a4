// The rule lines shipped in lib/: the feasts beside the almanac and the country
// files in lib/countries/. Every rule line reads and fits one line of 80
// columns; the country files give the days off that python3-holidays gives
// for 2000 to 2040.
#include "rules/rule_days.h"
#include "rules/rule_grammar.h"

#include "dates/civil.h"
#include "day_sets.h"
#include "reference.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <string>
#include <vector>

namespace {

using tevo_test::Failures;
using tevo_test::shell_quoted;

// The almanac's measure: "In YYYY " and 70 characters make 78 columns.
constexpr std::size_t longest_text = 70;

std::vector<std::string> lines_of(const std::string& name) {
    std::ifstream file(std::string(TEVO_SOURCE_DIR) + "/lib/" + name);
    EXPECT_TRUE(file.good()) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

// The rules of a shipped file; every line is a comment or a rule that reads.
std::vector<Rule> rules_of(const std::string& name, const std::vector<std::string>& lines) {
    std::vector<Rule> rules;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '*') {
            continue;
        }
        const RuleReading reading = read_rule(line);
        EXPECT_TRUE(reading.ok) << name << ":" << i + 1 << ": " << reading.error;
        if (!reading.ok) {
            continue;
        }
        EXPECT_LE(characters(std::string(reading.rule.text)), longest_text) << name << ":" << i + 1;
        EXPECT_NE(line.back(), ' ') << name << ":" << i + 1;
        rules.push_back(reading.rule);
    }
    return rules;
}

const char* const shipped_rule_files[] = {"feasts.all", "countries/us.all", "countries/gb-eng.all"};

TEST(ShippedRules, EveryLineIsACommentOrARuleThatReads) {
    for (const char* name : shipped_rule_files) {
        const auto lines = lines_of(name);
        EXPECT_FALSE(rules_of(name, lines).empty()) << name;
    }
}

TEST(ShippedRules, TheFeastsFallOnTheirDaysOf2024) {
    // A few of each calendar, on the days the almanacs give for 2024.
    const std::vector<std::pair<std::string, std::int64_t>> known = {
        {"Good Friday", sdn_from_civil(2024, 3, 29)},
        {"Easter Sunday in the Orthodox", sdn_from_civil(2024, 5, 5)},
        {"Rosh Hashanah", sdn_from_civil(2024, 10, 3)},
        {"Eid al-Fitr", sdn_from_civil(2024, 4, 10)},
        {"Chinese New Year", sdn_from_civil(2024, 2, 10)},
        {"Qingming", sdn_from_civil(2024, 4, 4)},
        {"Nowruz", sdn_from_civil(2024, 3, 20)},
        {"Enkutatash", sdn_from_civil(2024, 9, 11)},
        {"Advent Sunday", sdn_from_civil(2024, 12, 1)},
    };
    const auto lines = lines_of("feasts.all");
    const std::vector<Rule> rules = rules_of("feasts.all", lines);
    DayDates dates;
    for (const auto& [text, sdn] : known) {
        // Clang before 16 cannot capture a structured binding in a lambda.
        const std::string_view wanted = text;
        const auto rule = std::find_if(rules.begin(), rules.end(), [wanted](const Rule& r) {
            return r.text.starts_with(wanted);
        });
        ASSERT_NE(rule, rules.end()) << text;
        EXPECT_TRUE(rule_on_day(*rule, static_cast<std::int32_t>(sdn), dates).falls) << text;
    }
}

// The days off the file gives from 3 January 2000 to 30 December 2040 (the days
// off just outside the years belong to holidays of the years outside).
std::vector<std::int32_t> days_off(const std::vector<Rule>& rules, std::int32_t first,
                                   std::int32_t last) {
    std::vector<std::int32_t> days;
    DayDates dates;
    for (const Rule& rule : rules) {
        for (const RuleDay& day : rule_days_in(rule, first, last, dates)) {
            days.push_back(day.sdn);
        }
    }
    std::sort(days.begin(), days.end());
    return days;
}

TEST(ShippedRules, TheCountryFilesGiveTheDaysOffOfPythonHolidays) {
    TEVO_REQUIRE_REFERENCE(
        tevo_test::command_succeeds(shell_quoted(TEVO_PYTHON) + " -c 'import holidays'"),
        "python3-holidays");
    const auto table = tevo_test::reference_table(
        shell_quoted(TEVO_PYTHON) + " " +
        shell_quoted(std::string(TEVO_RULE_ORACLES) + "/rule_tables.py") + " holidays 2000 2040");
    ASSERT_FALSE(table.empty());
    const auto first = static_cast<std::int32_t>(sdn_from_civil(2000, 1, 3));
    const auto last = static_cast<std::int32_t>(sdn_from_civil(2040, 12, 30));
    const char* const files[] = {"countries/us.all", "countries/gb-eng.all"};
    for (std::int64_t country = 1; country <= 2; ++country) {
        const char* name = files[country - 1];
        std::vector<std::int32_t> want;
        for (const auto& row : table) {
            if (row.size() == 2 && row[0] == country && row[1] >= first && row[1] <= last) {
                want.push_back(static_cast<std::int32_t>(row[1]));
            }
        }
        std::sort(want.begin(), want.end());
        const auto got = days_off(rules_of(name, lines_of(name)), first, last);
        Failures failures;
        tevo_test::add_different_days(name, got, want, &failures);
        EXPECT_EQ(failures.count(), 0) << failures.first();
        EXPECT_GT(got.size(), 300u) << name;
    }
}

} // namespace
