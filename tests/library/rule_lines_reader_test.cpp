// The reader and rule lines: the days and years a rule line hands on are those
// of the rules themselves, whichever threads share the scan of the file, and a
// line that cannot be read is noted for its warning.
#include "library/event_library_fixture.h"
#include "library/library_reader.h"
#include "library/rule_lines.h"

#include "dates/civil.h"
#include "rules/rule_days.h"
#include "rules/rule_grammar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What the reader hands on, call by call: the text and each day with its years.
using Call = std::tuple<std::string, std::vector<std::pair<WantedDays::Index, OwnYears>>>;

class Calls : public EventSink {
  public:
    void take(const EventLine& line, const DayMatch* matches, std::size_t count) override {
        Call call{std::string(line.text, line.text_length), {}};
        for (std::size_t i = 0; i < count; ++i) {
            std::get<1>(call).emplace_back(matches[i].day, matches[i].own_years);
        }
        calls.push_back(std::move(call));
    }
    std::vector<Call> calls;
};

const char* const rule_lines[] = {
    "=B hebrew 14 sivan 5750: Lea",
    "=S islamic 13 rabi' ii 1400: Amir",
    "=R every sat: Market",
    "=S last sat: Last Saturday",
    "=S 06-14 if sat -1 if sun +1: Obs",
    "=S chinese 15 5: Chinese",
    "=S full-moon: Full",
    "=S easter +49: Pentecost",
    "=B 1929-06-16: Otto",
    "=S sun after 06-07 since 2000: Sunday",
};

// A file of every rule line many times, between fixed-column lines.
std::string library_text() {
    std::string text;
    for (int copy = 0; copy < 300; ++copy) {
        for (const char* line : rule_lines) {
            text += std::string(line) + " " + std::to_string(copy) + "\n";
            text += "S06151990 A fixed line " + std::to_string(copy) + "\n";
        }
    }
    return text;
}

// 13 to 20 June 2003, the first a Friday.
WantedDays june_days() {
    WantedDays days;
    for (std::int32_t i = 0; i < 8; ++i) {
        days.add({2003, 6, 13 + i, (5 + i) % 7});
    }
    return days;
}

class RuleLinesReader : public EventLibraryTest {};

// And a mapped file (library/mapped_file.h), read in one pass or shared.
TEST_F(RuleLinesReader, SharedScansHandOnWhatOnePassDoes) {
    const std::string path = write_file("rules.own", library_text());
    const WantedDays days = june_days();
    const auto handed = [&](std::size_t threads, bool mapped = false) {
        Calls sink;
        LibraryReader reader(days, sink);
        reader.share_scans({0, 1, threads});
        reader.map_files(mapped ? 1 : SIZE_MAX, system_map);
        EXPECT_EQ(reader.read(path.c_str()), ReadOutcome::read);
        return sink.calls;
    };
    const std::vector<Call> one_pass = handed(1);
    EXPECT_EQ(handed(4), one_pass);
    EXPECT_EQ(handed(8), one_pass);
    EXPECT_EQ(handed(1, true), one_pass);
    EXPECT_EQ(handed(4, true), one_pass);
    // Each rule's days are those the rule gives, with its years.
    DayDates dates;
    const std::int32_t first = static_cast<std::int32_t>(sdn_from_civil(2003, 6, 13));
    std::size_t rule_calls = 0;
    for (const Call& call : one_pass) {
        const std::string& text = std::get<0>(call);
        for (const char* line : rule_lines) {
            const RuleReading reading = read_rule(line);
            if (!text.starts_with(std::string(reading.rule.text) + " ")) {
                continue;
            }
            ++rule_calls;
            std::vector<std::pair<WantedDays::Index, OwnYears>> want;
            for (const RuleDay& day : rule_days_in(reading.rule, first, first + 7, dates)) {
                const bool aged =
                    reading.rule.kind != RuleKind::reminder && day.age != no_age && day.age >= 0;
                want.emplace_back(day.sdn - first, static_cast<OwnYears>(aged ? day.age : -1));
            }
            EXPECT_EQ(std::get<1>(call), want) << text;
        }
    }
    EXPECT_GT(rule_calls, 300u * 5);
}

TEST_F(RuleLinesReader, ALineThatCannotBeReadIsNoted) {
    rule_lines_unread();
    const WantedDays days = june_days();
    Calls sink;
    LibraryReader reader(days, sink);
    const std::string good = write_file("good.own", "=S every sat: x\n");
    reader.read(good.c_str());
    EXPECT_FALSE(rule_lines_unread());
    const std::string bad = write_file("bad.own", "=S every fooday: x\n");
    reader.read(bad.c_str());
    // Noted, and warned of by the reader, which has taken the note.
    EXPECT_FALSE(rule_lines_unread());
    EXPECT_EQ(sink.calls.size(), 1u);
}

} // namespace
