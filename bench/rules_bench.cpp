// Microseconds for ten thousand rule lines: read, and matched against one day
// and against a week, each day's dates converted once for all the rules.
#include "rules/rule_days.h"
#include "rules/rule_grammar.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t rule_lines = 10'000;
constexpr std::int32_t day_of_bench = 2'452'805; // 14 June 2003
constexpr std::int32_t days_per_week = 7;

// A mix of every kind of form, the costly calendars among them.
const char* const sample_rules[] = {
    "=B hebrew 15 nisan 5740: Miriam",
    "=S chinese 15 8: Mid-Autumn Festival",
    "=R last fri: Payday",
    "=S 06-14: Flag Day",
    "=S easter -2: Good Friday",
    "=S persian 1 farvardin: Nowruz",
    "=S bahai 13 jalál: First Day of Riḍván",
    "=S islamic 10 dhu al-hijja: Eid al-Adha",
    "=S 07-04 if sat -1 if sun +1 since 1971: Independence Day",
    "=S 2nd sun may: Mother's Day",
    "=B 1929-06-14: Grandfather Otto",
    "=S every wed: Choir practice",
    "=S full-moon: Full moon",
    "=S december-solstice: December solstice",
};

std::vector<std::string> lines() {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < rule_lines; ++i) {
        all.emplace_back(sample_rules[i % std::size(sample_rules)]);
    }
    return all;
}

// Keeps only the lines that read_rule accepts, so a sample it rejects shrinks the list, and with
// it the work match_days times, without any error.
std::vector<Rule> rules_of(const std::vector<std::string>& text) {
    std::vector<Rule> rules;
    rules.reserve(text.size());
    for (const std::string& line : text) {
        const RuleReading reading = read_rule(line);
        if (reading.ok) {
            rules.push_back(reading.rule);
        }
    }
    return rules;
}

void BM_read_10k_rules(benchmark::State& state) {
    const auto text = lines();
    for (auto _ : state) {
        // The lines are built before the loop, but the time includes freeing the rules, as the
        // temporary vector dies within each iteration.
        benchmark::DoNotOptimize(rules_of(text));
    }
}
BENCHMARK(BM_read_10k_rules)->Unit(benchmark::kMicrosecond);

void match_days(benchmark::State& state, std::int32_t days) {
    const auto text = lines();
    const std::vector<Rule> rules = rules_of(text);
    for (auto _ : state) {
        // Made anew in each iteration, so that the cost of converting dates is timed every time;
        // outside the loop, later iterations could find the dates already there.
        DayDates dates;
        int found = 0;
        // Days form the outer loop, so every rule is asked about one day before the next begins. A
        // week makes seven passes over the rules, up to 70,000 calls.
        for (std::int32_t day = 0; day < days; ++day) {
            for (const Rule& rule : rules) {
                found += rule_on_day(rule, day_of_bench + day, dates).falls ? 1 : 0;
            }
        }
        // Uses the count, so that the compiler cannot drop the matching as dead code.
        benchmark::DoNotOptimize(found);
    }
}

void BM_match_10k_rules_one_day(benchmark::State& state) {
    match_days(state, 1);
}
BENCHMARK(BM_match_10k_rules_one_day)->Unit(benchmark::kMicrosecond);

void BM_match_10k_rules_one_week(benchmark::State& state) {
    match_days(state, days_per_week);
}
BENCHMARK(BM_match_10k_rules_one_week)->Unit(benchmark::kMicrosecond);

} // namespace
