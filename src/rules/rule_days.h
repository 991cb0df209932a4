// The days a rule falls on. A rule's form names a day (its base day); then +N
// moves it by N days, and the first `if WD +N` whose weekday the moved day has
// moves it once more. `since` and `until` bound the Gregorian year of the base
// day. A day the year lacks (30 Heshvan of a short year, day 30 of a 29-day
// month, Ayyám-i-Há 5 of a four-day one, 29 February of a common year) falls on
// the day after the last of its month; a Chinese leap month the year lacks is
// the regular month of that number.
//
// The test reads each day's dates from a DayDates, which converts each day once
// per calendar for every rule that asks: a rule is matched against dates already
// known, never converted per rule.
#pragma once

#include "rules/day_dates.h"
#include "rules/rule.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A rule without an age: no year of origin and no `since`.
inline constexpr std::int32_t no_age = INT32_MIN;

struct RuleMatch {
    bool falls = false;
    // The age on the day, in the years of the rule's own calendar when the rule
    // names a year there (a Hebrew birthday counts Hebrew years), else in
    // Gregorian years from its year or its `since`; no_age without either. Zero
    // or negative on and before the year of origin.
    std::int32_t age = no_age;
};

// Whether `rule` falls on serial day number `sdn`, and its age then. Domain: the
// serial day numbers of the supported dates (Julian Day Numbers 0 to 536,802,342).
RuleMatch rule_on_day(const Rule& rule, std::int32_t sdn, DayDates& dates);

struct RuleDay {
    std::int32_t sdn;
    std::int32_t age;
};
// The days of [first, last] (first <= last) the rule falls on, in order, with
// the age of each, written to `found`, which has room for a day of every day of
// the span: how many. Allocates nothing; the Gregorian forms find their days
// from the span's years and months, the dates of other calendars from the
// months of their calendar, the others test each day.
std::size_t rule_days_into(const Rule& rule, std::int32_t first, std::int32_t last, DayDates& dates,
                           RuleDay* found);
// The same as a list.
std::vector<RuleDay> rule_days_in(const Rule& rule, std::int32_t first, std::int32_t last,
                                  DayDates& dates);
