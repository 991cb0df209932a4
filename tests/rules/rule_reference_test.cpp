// The days of rules against independent references, each run once for a whole
// sweep: python3-dateutil's Easter, hebcal's holidays, python3-convertdate's
// Islamic and Persian dates, the Emacs calendar's Chinese dates, Python's
// calendar module for the nth weekdays and python3-ephem for the sky; and
// against the calendar lines' own conversions to serial day numbers, a road
// apart from the one the rules take (theirs from serial day numbers).
#include "rules/rule_days.h"
#include "rules/rule_grammar.h"

#include "calendars/chinese.h"
#include "calendars/islamic.h"
#include "calendars/oracle_tables.h"
#include "calendars/persian.h"
#include "dates/civil.h"
#include "day_sets.h"
#include "reference.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

using tevo_test::Failures;
using tevo_test::Sdns;
using tevo_test::shell_quoted;

// Compares, rule by rule, two lists of serial day numbers: the days `rule_days_in` gives for a
// span, gathered by `days_in`, and the days of a reference. References are tables printed by
// outside programs, or the calendars' own conversions in the opposite direction. Lists are matched
// by position only, so the rule texts, the rules and the reference's rows must keep one order
// throughout. `compare_all` ends each sweep and refuses a reference without days. Sweeps whose
// names end in `WholeRange` run over many more years than the others.
std::int32_t sdn_of(std::int64_t year, std::int32_t month, std::int32_t day) {
    return static_cast<std::int32_t>(sdn_from_civil(year, month, day));
}

// The arguments are added as they stand so that they can hold several words; a caller that passes
// a path among them has to quote it, as the hebcal sweep does.
std::string rule_command(const std::string& script, const std::string& arguments) {
    return shell_quoted(TEVO_PYTHON) + " " +
           shell_quoted(std::string(TEVO_RULE_ORACLES) + "/" + script) + " " + arguments;
}

// A text that cannot be read is reported without stopping, and its rule then goes into the sweep
// as it is.
Rule rule_of(const std::string& when) {
    const RuleReading reading = read_rule("=S " + when + ": x");
    EXPECT_TRUE(reading.ok) << when << ": " << reading.error;
    return reading.rule;
}

// The days of [first, last] each rule falls on. The days' dates are kept for a
// year's worth of days at a time, as a run keeps those of its days.
std::vector<Sdns> days_in(const std::vector<Rule>& rules, std::int32_t first, std::int32_t last) {
    constexpr std::int32_t chunk = 400;
    std::vector<Sdns> days(rules.size());
    for (std::int32_t start = first; start <= last; start += chunk) {
        // A fresh store for each chunk keeps memory bounded over sweeps of thousands of years,
        // while all rules of the chunk share the dates already worked out.
        DayDates dates;
        // The end is inclusive, so a chunk covers start to start + 399 and the next begins at
        // start + 400. No day is asked twice, and the last chunk is cut at `last`.
        const std::int32_t end = std::min(last, start + chunk - 1);
        for (std::size_t i = 0; i < rules.size(); ++i) {
            for (const RuleDay& day : rule_days_in(rules[i], start, end, dates)) {
                // Chunks go forward in time, so the pieces of each rule's list join without
                // sorting.
                days[i].push_back(day.sdn);
            }
        }
    }
    return days;
}

std::vector<Rule> rules_of(const std::vector<std::string>& whens) {
    std::vector<Rule> rules;
    for (const std::string& when : whens) {
        rules.push_back(rule_of(when));
    }
    return rules;
}

// The reference's days of each rule, column `column` of its rows naming the rule
// by index and column `day` its day, within [first, last].
std::vector<Sdns> indexed_days(const std::vector<std::vector<std::int64_t>>& table,
                               std::size_t rules, std::int32_t first, std::int32_t last) {
    std::vector<Sdns> days(rules);
    for (const auto& row : table) {
        // The sign is checked before the cast, since a negative index would become a huge unsigned
        // one. Rows that are short, name no known rule or lie outside the span are dropped.
        if (row.size() >= 2 && row[0] >= 0 && static_cast<std::size_t>(row[0]) < rules &&
            row[1] >= first && row[1] <= last) {
            days[static_cast<std::size_t>(row[0])].push_back(static_cast<std::int32_t>(row[1]));
        }
    }
    return days;
}

// The three lists must have the same length and order, since entry i of each belongs to the same
// rule.
void compare_all(const std::vector<std::string>& whens, const std::vector<Sdns>& got,
                 const std::vector<Sdns>& want) {
    Failures failures;
    for (std::size_t i = 0; i < whens.size(); ++i) {
        // Two empty lists would agree, so a reference that gives no day for a rule counts as a
        // failure of its own.
        EXPECT_FALSE(want[i].empty()) << whens[i] << ": the reference gave no day";
        tevo_test::add_different_days(whens[i], got[i], want[i], &failures);
    }
    // Differences are collected over all rules and reported once with the first of them, so a
    // broad error does not flood the output.
    EXPECT_EQ(failures.count(), 0) << failures.first();
}

// ---- Easter: python3-dateutil

void easter_against_dateutil(std::int32_t first_year, std::int32_t last_year) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("dateutil"), "python3-dateutil");
    const auto table = tevo_test::reference_table(
        rule_command("rule_tables.py",
                     "easter " + std::to_string(first_year) + " " + std::to_string(last_year)));
    // One row for each year, both ends included: 1990 to 2100 makes 111. A reference that broke
    // off early is caught here and not as a long list of missing days.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(last_year - first_year + 1));
    std::vector<Sdns> want(2);
    for (const auto& row : table) {
        ASSERT_EQ(row.size(), 3u);
        // The second column holds the western Easter and the third the Orthodox one, in the order
        // of `whens` below.
        want[0].push_back(static_cast<std::int32_t>(row[1]));
        want[1].push_back(static_cast<std::int32_t>(row[2]));
    }
    const std::vector<std::string> whens = {"easter", "orthodox-easter"};
    compare_all(
        whens, days_in(rules_of(whens), sdn_of(first_year, 1, 1), sdn_of(last_year, 12, 31)), want);
}

TEST(RuleReference, EasterAsDateutilHasIt) {
    easter_against_dateutil(1990, 2100);
}

TEST(RuleReference, EasterAsDateutilHasItWholeRange) {
    // 1583 is the first full year of the Gregorian calendar, and dateutil's western Easter takes
    // years from there to 4099.
    easter_against_dateutil(1583, 4099);
}

// ---- Hebrew holidays: hebcal

// In the order of oracles/hebcal_table.py's holidays.
const std::vector<std::string> hebrew_rules = {
    "hebrew 1 tishri",          "hebrew 10 tishri",
    "hebrew 15 tishri",         "hebrew 22 tishri",
    "hebrew 23 tishri",         "hebrew 25 kislev -1",
    "hebrew 15 shevat",         "hebrew 14 adar",
    "hebrew 15 nisan",          "hebrew 6 sivan",
    "hebrew 9 av if sat +1",    "hebrew 3 tishri if sat +1",
    "hebrew 13 adar if sat -2", "hebrew 17 tammuz if sat +1",
    "hebrew 10 tevet",          "hebrew 25 kislev +7",
    "hebrew 18 iyyar",          "hebrew 30 heshvan",
    "hebrew 30 kislev",
};

// The rules with `if` follow fasts that avoid the Sabbath: 9 Av moves on to Sunday, while the fast
// of 13 Adar moves back two days to Thursday. Each row's index points into `hebrew_rules`, so an
// entry added or moved there needs the same change in the script.
void hebrew_against_hebcal(std::int32_t first_year, std::int32_t last_year) {
    // Runs the program once for a single year, only to learn whether it is there and works.
    TEVO_REQUIRE_REFERENCE(tevo_test::command_succeeds(shell_quoted(TEVO_HEBCAL) + " 2000"),
                           "hebcal");
    const auto table = tevo_test::reference_table(rule_command(
        "hebcal_table.py", shell_quoted(TEVO_HEBCAL) + " " + std::to_string(first_year) + " " +
                               std::to_string(last_year)));
    const std::int32_t first = sdn_of(first_year, 1, 1);
    const std::int32_t last = sdn_of(last_year, 12, 31);
    // Both sides are cut to the same civil years. This matters for `hebrew 25 kislev +7`, which
    // can pass the new year: 25 Kislev fell on 26 December 2024, and seven days later is 2 January
    // 2025.
    compare_all(hebrew_rules, days_in(rules_of(hebrew_rules), first, last),
                indexed_days(table, hebrew_rules.size(), first, last));
}

TEST(RuleReference, HebrewHolidaysAsHebcalHasThem) {
    hebrew_against_hebcal(2000, 2030);
}

TEST(RuleReference, HebrewHolidaysAsHebcalHasThemWholeRange) {
    hebrew_against_hebcal(1900, 2100);
}

// ---- Islamic and Persian dates: convertdate, and the lines' own conversions

struct CalendarDay {
    std::int32_t month;
    std::int32_t day;
};

// Month 12 has 30 days only in a leap year, so {12, 30} falls on 1 Muharram in the others, while
// {1, 30} is a day each year has. The order is that of the script's rows.
const CalendarDay islamic_days[] = {{1, 1},  {1, 10},  {3, 12},  {9, 1},
                                    {10, 1}, {12, 10}, {12, 30}, {1, 30}};
// {12, 30} exists only in leap years and otherwise falls on the next new year's day; {6, 31} is
// the last day of a month of 31 days.
const CalendarDay persian_days[] = {{1, 1}, {1, 13}, {9, 30}, {12, 30}, {6, 31}};

// Taking the array by reference lets the compiler deduce N, which the callers also use to size
// their lists.
template <std::size_t N>
std::vector<std::string> calendar_rules(const char* calendar, const CalendarDay (&days)[N]) {
    std::vector<std::string> whens;
    for (const CalendarDay& day : days) {
        // The table has the month first but a rule has the day first, so {12, 10} becomes `islamic
        // 10 12`.
        whens.push_back(std::string(calendar) + " " + std::to_string(day.day) + " " +
                        std::to_string(day.month));
    }
    return whens;
}

// The references' rows are "year month day sdn", in the order of `days` each year.
template <std::size_t N>
void against_convertdate(const char* calendar, const CalendarDay (&days)[N],
                         std::int32_t first_year, std::int32_t last_year,
                         std::int32_t (*to_sdn)(std::int32_t, std::int32_t, std::int32_t)) {
    TEVO_REQUIRE_REFERENCE(tevo_test::python_module_present("convertdate"), "python3-convertdate");
    const auto table = tevo_test::reference_table(
        rule_command("rule_tables.py", std::string(calendar) + " " + std::to_string(first_year) +
                                           " " + std::to_string(last_year)));
    // The rows are told apart by their position alone, so the count has to be exact: one missing
    // row would put every later day under the wrong rule.
    ASSERT_EQ(table.size(), N * static_cast<std::size_t>(last_year - first_year + 1));
    // From the second day of the first year: the first may be the day after the
    // last of the year before, which the table leaves out.
    const std::int32_t first = to_sdn(first_year, 1, 2);
    // The last day of `last_year`. Day 30 of month 12, when that year lacks it, falls one day
    // later and so is left out on both sides.
    const std::int32_t last = to_sdn(last_year + 1, 1, 1) - 1;
    std::vector<Sdns> want(N);
    for (std::size_t row = 0; row < table.size(); ++row) {
        const auto sdn = static_cast<std::int32_t>(table[row][3]);
        if (sdn >= first && sdn <= last) {
            // Each year has N rows in the order of `days`, so the remainder names the rule: with
            // eight days, row 17 belongs to the second.
            want[row % N].push_back(sdn);
        }
    }
    const auto whens = calendar_rules(calendar, days);
    compare_all(whens, days_in(rules_of(whens), first, last), want);
}

// The days by the line's own conversion to serial day numbers: a day past the end
// of its month is the first of the next.
template <std::size_t N>
void against_own_conversion(const char* calendar, const CalendarDay (&days)[N],
                            std::int32_t first_year, std::int32_t last_year,
                            std::int32_t (*to_sdn)(std::int32_t, std::int32_t, std::int32_t)) {
    const std::int32_t first = to_sdn(first_year, 1, 2);
    // Stopping at the first day of month 12 means the year after `last_year` never has to be
    // converted, so the sweep can run up to the end of what the conversion takes.
    const std::int32_t last = to_sdn(last_year, 12, 1);
    std::vector<Sdns> want(N);
    for (std::int32_t year = first_year; year <= last_year; ++year) {
        for (std::size_t i = 0; i < N; ++i) {
            const std::int32_t sdn = to_sdn(year, days[i].month, days[i].day);
            // The conversion gives 0 for a day that does not exist. Day 30 of month 12 of 1441 is
            // such a day; day 29 is 19 August 2020, and one more gives 20 August. This works only
            // for days at most one past the end of their month.
            const std::int32_t day =
                sdn != 0 ? sdn : to_sdn(year, days[i].month, days[i].day - 1) + 1;
            // The first and last years reach beyond the span, so their days are cut to it just as
            // the rules' days are.
            if (day >= first && day <= last) {
                want[i].push_back(day);
            }
        }
    }
    const auto whens = calendar_rules(calendar, days);
    compare_all(whens, days_in(rules_of(whens), first, last), want);
}

TEST(RuleReference, IslamicDatesAsConvertdateHasThem) {
    against_convertdate("islamic", islamic_days, 1400, 1500, IslamicToSdn);
}

TEST(RuleReference, IslamicDatesAsConvertdateHasThemWholeRange) {
    against_convertdate("islamic", islamic_days, 1, 3600, IslamicToSdn);
}

TEST(RuleReference, IslamicDatesAsTheLineConvertsThemWholeRange) {
    against_own_conversion("islamic", islamic_days, 1, 10000, IslamicToSdn);
}

TEST(RuleReference, PersianDatesAsConvertdateHasThem) {
    against_convertdate("persian", persian_days, 1395, 1410, PersianToSdn);
}

// The years Iran has kept the rule of the Persian line.
TEST(RuleReference, PersianDatesAsConvertdateHasThemWholeRange) {
    against_convertdate("persian", persian_days, 1304, 1467, PersianToSdn);
}

TEST(RuleReference, PersianDatesAsTheLineConvertsThem) {
    against_own_conversion("persian", persian_days, 1380, 1420, PersianToSdn);
}

TEST(RuleReference, PersianDatesAsTheLineConvertsThemWholeRange) {
    // Persian years begin 621 years after their number, so this runs from the Gregorian years 1000
    // to 2799, the same stretch as the whole Chinese sweep.
    against_own_conversion("persian", persian_days, 379, 2178, PersianToSdn);
}

// ---- Chinese dates: the Emacs calendar, and the line's own conversion

struct ChineseDay {
    std::int32_t month;
    // Asks for the leap month that follows the regular month of the same number; years without it
    // use the regular month.
    bool leap;
    std::int32_t day;
};
// Besides feasts on fixed days, the list has day 30 of months that are often short and two leap
// months that few years have, one of them with day 30, which puts both fallbacks together.
const ChineseDay chinese_days[] = {{1, false, 1},  {1, false, 15}, {5, false, 5},   {7, false, 7},
                                   {8, false, 15}, {9, false, 9},  {12, false, 30}, {4, false, 30},
                                   {4, true, 1},   {6, true, 30}};

std::vector<std::string> chinese_rules() {
    std::vector<std::string> whens;
    for (const ChineseDay& day : chinese_days) {
        // The word `leap` stands between day and month, so {6, true, 30} becomes `chinese 30 leap
        // 6`.
        whens.push_back("chinese " + std::to_string(day.day) + (day.leap ? " leap " : " ") +
                        std::to_string(day.month));
    }
    return whens;
}

// The day of `wanted` in a year whose days the reference gives as rows "sdn year
// month leap day": the day itself, or the day after the last of its month when
// the month is short, or the regular month's day when the year has no such leap
// month.
std::vector<Sdns> chinese_reference_days(const std::vector<std::vector<std::int64_t>>& table) {
    std::vector<Sdns> days(std::size(chinese_days));
    // Which leap month each year has.
    std::map<std::int64_t, std::int64_t> leap_of;
    // Needs a pass of its own before the days are judged: the regular month comes before its leap
    // month, and whether its days count depends on whether the leap month is still to come. A
    // Chinese year has at most one, so a single entry for each year is enough.
    for (const auto& row : table) {
        if (row[3] == 1) {
            leap_of[row[1]] = row[2];
        }
    }
    // Starts at the second row because each day is judged together with the one before it.
    for (std::size_t r = 1; r < table.size(); ++r) {
        const auto& row = table[r];
        const auto& before = table[r - 1];
        for (std::size_t i = 0; i < std::size(chinese_days); ++i) {
            const ChineseDay& wanted = chinese_days[i];
            const bool has_leap = leap_of.count(row[1]) != 0 && leap_of[row[1]] == wanted.month;
            // A wanted leap month counts as leap only in a year that has it; elsewhere the regular
            // month with the same number takes its place.
            const bool leap = wanted.leap && has_leap;
            const bool exact =
                row[2] == wanted.month && (row[3] == 1) == leap && row[4] == wanted.day;
            // Looked up by the year of the day before, which differs from the row's own year at
            // new year.
            const bool before_leap =
                wanted.leap && leap_of.count(before[1]) != 0 && leap_of[before[1]] == wanted.month;
            // Catches the day after a month that was too short. For day 30 of month 12 in a year
            // where that month has 29 days, the row is day 1 of month 1 and the row before it is
            // day 29 of month 12.
            const bool after_short = row[4] == 1 && before[2] == wanted.month &&
                                     (before[3] == 1) == (wanted.leap && before_leap) &&
                                     before[4] < wanted.day &&
                                     !(row[2] == before[2] && row[3] == before[3]);
            if (exact || after_short) {
                days[i].push_back(static_cast<std::int32_t>(row[0]));
            }
        }
    }
    return days;
}

void chinese_against_emacs(std::int32_t first_year, std::int32_t last_year) {
    TEVO_REQUIRE_REFERENCE(tevo_test::emacs_present(), "the Emacs calendar");
    const std::int32_t first = sdn_of(first_year, 1, 1);
    const std::int32_t last = sdn_of(last_year, 12, 31);
    // One day more is fetched at the front, so that the first day of the span has a day before it
    // to be judged by.
    const auto table = tevo_test::emacs_table("emacs_chinese.el", first - 1, last, 1);
    // The span has last - first + 1 days, and the extra day in front makes it + 2.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(last - first + 2));
    const auto whens = chinese_rules();
    compare_all(whens, days_in(rules_of(whens), first, last), chinese_reference_days(table));
}

TEST(RuleReference, ChineseDatesAsEmacsHasThem) {
    chinese_against_emacs(2000, 2030);
}

TEST(RuleReference, ChineseDatesAsEmacsHasThemWholeRange) {
    chinese_against_emacs(1900, 2100);
}

void chinese_against_own_conversion(std::int32_t first_year, std::int32_t last_year) {
    const std::int32_t first = ChineseToSdn({first_year, 1, false, 1});
    // The span ends on the eve of `last_year`'s new year, which is why the loop below stops short
    // of `last_year`.
    const std::int32_t last = ChineseToSdn({last_year, 1, false, 1}) - 1;
    std::vector<Sdns> want(std::size(chinese_days));
    for (std::int32_t year = first_year; year < last_year; ++year) {
        for (std::size_t i = 0; i < std::size(chinese_days); ++i) {
            ChineseDate date{year, chinese_days[i].month, chinese_days[i].leap, 1};
            // Tried with day 1, which every month has, so a 0 can only mean that the year lacks
            // this leap month and the regular one is to be used.
            if (ChineseToSdn(date) == 0) {
                date.leap = false;
            }
            const std::int32_t start = ChineseToSdn(date);
            date.day = chinese_days[i].day;
            const std::int32_t exact = ChineseToSdn(date);
            date.day = chinese_days[i].day - 1;
            // When the wanted day is missing, the day before it plus one is the day after the
            // month's end. For day 1 the day before would be 0, but it is not converted, since day
            // 1 itself exists.
            want[i].push_back(exact != 0 ? exact : ChineseToSdn(date) + 1);
            // Makes sure the month chosen above exists, because otherwise both conversions would
            // give 0 and the wanted day would be a meaningless 1.
            EXPECT_NE(start, 0);
        }
    }
    const auto whens = chinese_rules();
    compare_all(whens, days_in(rules_of(whens), first, last), want);
}

TEST(RuleReference, ChineseDatesAsTheLineConvertsThem) {
    chinese_against_own_conversion(1990, 2030);
}

TEST(RuleReference, ChineseDatesAsTheLineConvertsThemWholeRange) {
    chinese_against_own_conversion(1000, 2799);
}

// ---- The nth weekdays: Python's calendar module

const char* const nth_words[] = {"1st", "2nd", "3rd", "4th", "5th", "last"};
// The order is part of the index below: Sunday is 0 and Saturday 6, as in the script's weekday
// column.
const char* const weekday_words[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

void weekdays_against_python(std::int32_t first_year, std::int32_t last_year) {
    const auto table = tevo_test::reference_table(
        rule_command("rule_tables.py",
                     "weekdays " + std::to_string(first_year) + " " + std::to_string(last_year)));
    ASSERT_FALSE(table.empty()) << "Python's calendar module gave nothing";
    // Rule index: nth (1 to 5, last) times 7 plus the weekday.
    std::vector<std::string> whens;
    // The ordinals form the outer loop and the weekdays the inner one, which gives each rule the
    // index nth * 7 + weekday.
    for (const char* nth : nth_words) {
        for (const char* weekday : weekday_words) {
            whens.push_back(std::string(nth) + " " + weekday);
        }
    }
    std::vector<Sdns> want(whens.size());
    constexpr std::size_t weekdays = 7;
    constexpr std::size_t last_index = 5;
    for (const auto& row : table) {
        ASSERT_EQ(row.size(), 5u);
        // A negative ordinal marks the last weekday of the month and goes to place 5; the others
        // start at 1 and are moved to start at 0. The second Tuesday is 1 * 7 + 2 = 9, and the
        // last Friday 5 * 7 + 5 = 40.
        const std::size_t nth = row[3] < 0 ? last_index : static_cast<std::size_t>(row[3] - 1);
        want[nth * weekdays + static_cast<std::size_t>(row[2])].push_back(
            static_cast<std::int32_t>(row[4]));
    }
    compare_all(
        whens, days_in(rules_of(whens), sdn_of(first_year, 1, 1), sdn_of(last_year, 12, 31)), want);
}

TEST(RuleReference, NthWeekdaysAsPythonHasThem) {
    weekdays_against_python(2020, 2030);
}

TEST(RuleReference, NthWeekdaysAsPythonHasThemWholeRange) {
    weekdays_against_python(1600, 2400);
}

// ---- The sky: python3-ephem, on the local days of a zone with summer time

// The local day of a moment given as a Julian Date in UT, and whether it lies
// within two minutes of a local midnight, where the theories may put it on
// either side.
struct LocalDay {
    std::int32_t sdn;
    bool near_midnight;
};
// Uses the zone the process is set to, so the caller must have set `TZ` and called `tzset`
// beforehand.
LocalDay local_day_of(double jd) {
    // Julian Dates begin at noon, which is why midnight at the start of 1970 has a half in it.
    constexpr double jd_of_1970 = 2440587.5;
    constexpr double seconds_per_day = 86400;
    constexpr int margin_minutes = 2;
    constexpr int minutes_per_day = 1440;
    const auto seconds =
        static_cast<std::time_t>(std::llround((jd - jd_of_1970) * seconds_per_day));
    std::tm local{};
    localtime_r(&seconds, &local);
    const int minute = local.tm_hour * 60 + local.tm_min;
    return {sdn_of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            minute < margin_minutes || minute >= minutes_per_day - margin_minutes};
}

void sky_against_ephem(std::int32_t first_year, std::int32_t last_year) {
    setenv("TZ", "America/New_York", 1);
    // Has to come before the first conversion, since the reference's moments and the rules must be
    // laid on the days of the same zone.
    tzset();
    const std::string years = std::to_string(first_year) + " " + std::to_string(last_year);
    const auto terms = tevo_test::ephem_reals("terms " + years + " 15");
    const auto phases = tevo_test::ephem_reals("phases " + years);
    // The scripts' output serves as the test for the library: if either table is empty, the
    // reference counts as absent.
    TEVO_REQUIRE_REFERENCE(!terms.empty() && !phases.empty(), "python3-ephem");
    constexpr std::size_t term_count = 24;
    std::vector<std::string> whens;
    for (std::size_t i = 0; i < term_count; ++i) {
        whens.push_back("solar-term " + std::to_string(i * 15));
    }
    // The moons follow the 24 terms, so the new moon has index 24 and the full moon 25, which the
    // phases below rely on.
    whens.push_back("new-moon");
    whens.push_back("full-moon");
    const std::int32_t first = sdn_of(first_year, 1, 1);
    const std::int32_t last = sdn_of(last_year, 12, 31);
    std::vector<Sdns> want(whens.size());
    std::vector<Sdns> doubtful(whens.size());
    const auto add = [&](std::size_t rule, double jd) {
        const LocalDay day = local_day_of(jd);
        if (day.near_midnight) {
            // The reference and the rules may put such a moment on different sides of midnight, so
            // the day and both its neighbours are set aside and none of them is expected.
            doubtful[rule].insert(doubtful[rule].end(), {day.sdn - 1, day.sdn, day.sdn + 1});
        } else if (day.sdn >= first && day.sdn <= last) {
            want[rule].push_back(day.sdn);
        }
    };
    for (const auto& row : terms) {
        // Turns degrees into the index of the term: 285 gives 19. The remainder brings 360 back to
        // 0, should rounding a longitude just short of the full circle reach it.
        add(static_cast<std::size_t>(std::lround(row[0])) / 15 % term_count, row[1]);
    }
    constexpr double full_phase = 2;
    for (const auto& row : phases) {
        // Only new and full moons have rules here, so rows with other phases are passed over. The
        // phase numbers are small whole numbers, which a double holds exactly.
        if (row[0] == 0 || row[0] == full_phase) {
            add(row[0] == 0 ? term_count : term_count + 1, row[1]);
        }
    }
    std::vector<Sdns> got = days_in(rules_of(whens), first, last);
    for (std::size_t i = 0; i < whens.size(); ++i) {
        // The doubtful days are taken out of the rules' side as well, or they would show up as
        // days too many. Nothing else is lost, since moments of the same rule lie weeks or a year
        // apart.
        std::erase_if(got[i], [&](std::int32_t sdn) {
            return std::find(doubtful[i].begin(), doubtful[i].end(), sdn) != doubtful[i].end();
        });
    }
    compare_all(whens, got, want);
    // The zone would otherwise stay in force for the tests that run later in the same process.
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST(RuleReference, TheSkyAsEphemHasIt) {
    sky_against_ephem(2020, 2030);
}

TEST(RuleReference, TheSkyAsEphemHasItWholeRange) {
    sky_against_ephem(1900, 2100);
}

} // namespace
