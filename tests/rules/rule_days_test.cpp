// The days rules fall on: each form on days known from the almanacs, the days a
// year lacks, the modifiers and the ages.
#include "rules/rule_days.h"
#include "rules/rule_grammar.h"

#include "dates/civil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Reads rule texts as whole rule lines and checks the days they fall on, either over a span
// through `rule_days_in` or one day at a time through `rule_on_day`, which also tells the age.
// Days travel as serial day numbers and become month and day only to be compared with the tables.
// The time zone belongs to the whole process, so the tests that need a local day set it before
// asking and leave it at UTC. The last test holds the two ways of asking against each other.
std::int32_t sdn_of(std::int32_t year, std::int32_t month, std::int32_t day) {
    return static_cast<std::int32_t>(sdn_from_civil(year, month, day));
}

// An unreadable text is recorded as a failure but does not stop the test, since gtest's fatal
// assertions need a function returning void; the caller then goes on with whatever rule the
// reading holds.
Rule rule_of(const std::string& when) {
    const RuleReading reading = read_rule("=S " + when + ": x");
    EXPECT_TRUE(reading.ok) << when << ": " << reading.error;
    return reading.rule;
}

// The days of Gregorian year `year` the rule falls on, as "MM-DD" texts.
std::vector<std::string> days_of_year(const std::string& when, std::int32_t year) {
    DayDates dates;
    std::vector<std::string> days;
    // Both ends of the span count: `every 31` in 2023 is expected to give 12-31 as well.
    for (const RuleDay& day :
         rule_days_in(rule_of(when), sdn_of(year, 1, 1), sdn_of(year, 12, 31), dates)) {
        const CivilDate date = civil_from_sdn(day.sdn);
        char text[8];
        std::snprintf(text, sizeof text, "%02d-%02d", date.month, date.day);
        days.emplace_back(text);
    }
    return days;
}

using Days = std::vector<std::string>;

struct KnownDays {
    const char* when;
    std::int32_t year;
    Days days;
};

// A day the month lacks falls on the day after its end, so `every 31` gives 05-01 for April.
// `after` and `before` are strict: 25 December 2021 was itself a Saturday, and the Saturday before
// it is the 18th. A shift can carry a day into another year: 1 January 2022 was a Saturday and
// moves to 31 December 2021, so 2021 has two days and 2022 none.
const KnownDays known_days[] = {
    {"02-29", 2023, {"03-01"}},
    {"02-29", 2024, {"02-29"}},
    {"easter", 2024, {"03-31"}},
    {"easter -2", 2024, {"03-29"}},
    {"easter +49", 2025, {"06-08"}},
    {"orthodox-easter", 2024, {"05-05"}},
    {"orthodox-easter", 2025, {"04-20"}},
    {"hebrew 1 tishri", 2023, {"09-16"}},
    {"hebrew 14 adar", 2023, {"03-07"}},
    {"hebrew 14 adar", 2024, {"03-24"}},
    {"hebrew 14 adar1", 2024, {"02-23"}},
    {"hebrew 14 adar2", 2024, {"03-24"}},
    {"hebrew 30 heshvan", 2023, {"11-14"}},
    {"hebrew 30 heshvan", 2024, {"12-01"}},
    {"chinese 1 1", 2024, {"02-10"}},
    {"chinese 15 8", 2024, {"09-17"}},
    {"chinese 1 leap 2", 2023, {"03-22"}},
    {"chinese 1 leap 2", 2024, {"03-10"}},
    {"persian 1 farvardin", 2024, {"03-20"}},
    {"bahai 1 1", 2024, {"03-20"}},
    {"bahai 1 0", 2024, {"02-26"}},
    {"bahai 5 0", 2024, {"03-01"}},
    {"bahai 1 19", 2024, {"03-01"}},
    {"islamic 1 ramadan", 2024, {"03-11"}},
    {"ethiopian 1 1", 2023, {"09-12"}},
    {"julian 12-25", 2024, {"01-07"}},
    {"2nd sun may", 2024, {"05-12"}},
    {"4th thu nov", 2024, {"11-28"}},
    {"last mon may", 2024, {"05-27"}},
    {"5th fri", 2024, {"03-29", "05-31", "08-30", "11-29"}},
    {"sun after 11-26", 2024, {"12-01"}},
    {"sun after 11-26", 2023, {"12-03"}},
    {"sat before 12-25", 2021, {"12-18"}},
    {"every 31",
     2023,
     {"01-31", "03-01", "03-31", "05-01", "05-31", "07-01", "07-31", "08-31", "10-01", "10-31",
      "12-01", "12-31"}},
    {"07-04 if sat -1 if sun +1", 2020, {"07-03"}},
    {"07-04 if sat -1 if sun +1", 2021, {"07-05"}},
    {"07-04 if sat -1 if sun +1", 2022, {"07-04"}},
    {"12-25 if sat +2 if sun +2", 2021, {"12-27"}},
    {"12-25 if sat +2 if sun +2", 2022, {"12-27"}},
    {"01-01 if sat -1 if sun +1", 2021, {"01-01", "12-31"}},
    {"01-01 if sat -1 if sun +1", 2022, {}},
    {"hebrew 9 av if sat +1", 2024, {"08-13"}},
    {"hebrew 9 av if sat +1", 2025, {"08-03"}},
    {"06-19 since 2021", 2020, {}},
    {"06-19 since 2021", 2021, {"06-19"}},
    {"06-19 until 2020", 2021, {}},
    {"march-equinox", 2024, {"03-20"}},
    {"december-solstice", 2024, {"12-21"}},
    {"solar-term 15", 2024, {"04-04"}},
    {"solar-term 285", 2024, {"01-05"}},
    {"solar-term 285 utc+8", 2024, {"01-06"}},
    {"solar-term 15 UTC+8", 2024, {"04-04"}},
    {"solar-term 15 utc-7:30", 2024, {"04-03"}},
};

TEST(RuleDays, FallOnTheKnownDays) {
    // Sky rules without a `utc` offset fall on the local day, so the table's dates hold only with
    // the zone fixed; `solar-term 285` is 01-05 in UTC but 01-06 at `utc+8`.
    setenv("TZ", "UTC", 1);
    tzset();
    for (const KnownDays& known : known_days) {
        EXPECT_EQ(days_of_year(known.when, known.year), known.days)
            << known.when << " in " << known.year;
    }
}

TEST(RuleDays, EveryWeekdayIsEverySeventhDay) {
    const Days wednesdays = days_of_year("every wed", 2024);
    // The first Wednesday is day 3 of the year and the 52nd is day 3 + 51 * 7 = 360, which is 25
    // December in a leap year.
    ASSERT_EQ(wednesdays.size(), 52u);
    EXPECT_EQ(wednesdays.front(), "01-03");
    EXPECT_EQ(wednesdays.back(), "12-25");
}

TEST(RuleDays, TheSkyFallsOnTheLocalDay) {
    // The March equinox of 2024 came at 03:06 UT; the new moon of the eclipse of
    // 8 April 2024 at 18:21 UT.
    setenv("TZ", "America/Los_Angeles", 1);
    tzset();
    // 03:06 UT is 20:06 of the evening before in Los Angeles, seven hours behind in March.
    EXPECT_EQ(days_of_year("march-equinox", 2024), Days{"03-19"});
    const Days new_moons = days_of_year("new-moon", 2024);
    // A lunar month is about 29.5 days, so a year holds 12 or 13 new moons; 2024 has one on 30
    // December that makes the thirteenth.
    EXPECT_EQ(new_moons.size(), 13u);
    EXPECT_NE(std::find(new_moons.begin(), new_moons.end(), "04-08"), new_moons.end());
    setenv("TZ", "Pacific/Auckland", 1);
    tzset();
    // Auckland is 13 hours ahead in March, which keeps the equinox on the 20th, and 12 hours ahead
    // on 8 April, which carries the new moon to 06:21 on the 9th.
    EXPECT_EQ(days_of_year("march-equinox", 2024), Days{"03-20"});
    const Days moons = days_of_year("new-moon", 2024);
    EXPECT_NE(std::find(moons.begin(), moons.end(), "04-09"), moons.end());
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(days_of_year("full-moon", 2024).front(), "01-25");
    // A year before those the sky is reckoned in gives no days at all, not an error.
    EXPECT_EQ(days_of_year("full-moon", 999), Days{});
}

TEST(RuleDays, CountTheAgeInTheRulesOwnYears) {
    DayDates dates;
    // 15 Nisan 5740 was 1 April 1980; 15 Nisan 5753 is 6 April 1993.
    const RuleMatch hebrew =
        rule_on_day(rule_of("hebrew 15 nisan 5740"), sdn_of(1993, 4, 6), dates);
    EXPECT_TRUE(hebrew.falls);
    // The age is counted in Hebrew years: 5753 - 5740 = 13.
    EXPECT_EQ(hebrew.age, 13);
    // `of` turns the Gregorian day into 15 Nisan 5740, so this rule must give the same day and age
    // as the one above.
    const RuleMatch kept = rule_on_day(rule_of("hebrew of 1980-04-01"), sdn_of(1993, 4, 6), dates);
    EXPECT_TRUE(kept.falls);
    EXPECT_EQ(kept.age, 13);
    const RuleMatch gregorian = rule_on_day(rule_of("1929-06-14"), sdn_of(2003, 6, 14), dates);
    EXPECT_EQ(gregorian.age, 74);
    const RuleMatch since =
        rule_on_day(rule_of("2nd sun may since 1914"), sdn_of(2024, 5, 12), dates);
    EXPECT_TRUE(since.falls);
    // With no year in the date itself, the age counts from `since`: 2024 - 1914 = 110.
    EXPECT_EQ(since.age, 110);
    EXPECT_EQ(rule_on_day(rule_of("easter"), sdn_of(2024, 3, 31), dates).age, no_age);
    // Day 30 of Dhu al-Hijja of a common year falls on 1 Muharram and keeps its
    // own year's age.
    const RuleMatch late = rule_on_day(rule_of("islamic 30 12 1440"), sdn_of(2020, 8, 20), dates);
    EXPECT_TRUE(late.falls);
    EXPECT_EQ(late.age, 1);
}

TEST(RuleDays, StayOffTheDaysBeyondACalendar) {
    DayDates dates;
    for (const char* when : {"chinese 1 1", "persian 1 1", "bahai 1 1", "french 1 1", "easter"}) {
        // Days outside a calendar's range must answer that the rule does not fall, at the low end
        // here and at the high end below.
        EXPECT_FALSE(rule_on_day(rule_of(when), 0, dates).falls) << when;
        EXPECT_FALSE(rule_on_day(rule_of(when), 536'802'342, dates).falls) << when;
    }
}

} // namespace

namespace {

// The days of a span found from its years and months are those of the test of
// every day.
TEST(RuleDays, TheDaysOfASpanAreThoseOfEachDay) {
    // Many of these carry an offset or shift that takes the day over the edge of a month or year,
    // where a search limited to the months of the span would miss it.
    const char* const whens[] = {
        "02-29",
        "12-31 +2",
        "01-01 if sat -1 if sun +1",
        "easter -46",
        "orthodox-easter",
        "every sun",
        "every fri if fri +3",
        "every 31",
        "every 30 -1",
        "last mon",
        "5th sat",
        "2nd sun may",
        "last fri dec +5",
        "sun after 12-28",
        "sat before 01-03",
        "mon after 11-26 -9",
        "hebrew 30 heshvan",
        "hebrew 14 adar",
        "hebrew 30 adar1 +1",
        "hebrew 1 tishri if sat +2",
        "islamic 30 9 -3",
        "persian 31 6",
        "coptic 6 13",
        "ethiopian 1 1 -20",
        "bahai 5 0",
        "bahai 19 18 if fri +9 if sat -9",
        "chinese 30 leap 4",
        "chinese 30 12 -1",
        "french 6 13",
        "julian 02-29",
        "solar-term 285 +3",
        "march-equinox if wed -9",
        "solar-term 270 utc+14",
        "new-moon -2",
        "full-moon utc+8 if sun +1",
        "4th thu nov if thu +1 since 2001 until 2003",
    };
    // Some years, and the edges of the years the sky is reckoned in.
    const std::pair<std::int32_t, std::int32_t> starts[] = {
        {sdn_of(1999, 12, 20), sdn_of(2004, 1, 10)},
        {sdn_of(999, 11, 1), sdn_of(1000, 2, 1)},
        {sdn_of(2800, 11, 1), sdn_of(2801, 2, 1)},
    };
    for (const char* when : whens) {
        const Rule rule = rule_of(when);
        for (const auto& [from, to] : starts) {
            // Steps of 37 days move the start by two weekdays each time and spread it over the
            // months.
            for (std::int32_t first = from; first < to; first += 37) {
                // One day is the smallest span, while 367 is longer than a leap year, so a yearly
                // date can come twice in it.
                for (const std::int32_t length : {1, 8, 20, 40, 61, 367}) {
                    const std::int32_t last = first + length - 1;
                    DayDates dates;
                    std::vector<std::pair<std::int32_t, std::int32_t>> each_day;
                    for (std::int32_t sdn = first; sdn <= last; ++sdn) {
                        const RuleMatch match = rule_on_day(rule, sdn, dates);
                        if (match.falls) {
                            // The days are gathered in rising order with their ages, so the span
                            // must match in order, in age and in having no day twice.
                            each_day.emplace_back(sdn, match.age);
                        }
                    }
                    std::vector<std::pair<std::int32_t, std::int32_t>> span;
                    for (const RuleDay& day : rule_days_in(rule, first, last, dates)) {
                        span.emplace_back(day.sdn, day.age);
                    }
                    EXPECT_EQ(span, each_day) << when << " from " << first << " for " << length;
                }
            }
        }
    }
}

} // namespace
