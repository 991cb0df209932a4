// The pre-filters of the costly tests: over the whole range of each calendar and
// of the astronomy, every day a date or a solar term falls on passes them, and
// rules find the same days as the dates' own months give.
#include "rules/day_windows.h"

#include "calendars/astronomy.h"
#include "calendars/bahai.h"
#include "calendars/chinese.h"
#include "calendars/persian.h"
#include "rules/calendar_dates.h"
#include "rules/day_dates.h"
#include "rules/rule_days.h"
#include "rules/rule_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

struct Month {
    std::int32_t year;
    std::int32_t month;
    bool leap;
    std::int32_t start;
};

// The months of `calendar` in order, each with the day it begins on, and the day
// after the last.
struct Months {
    std::vector<Month> months;
    std::int32_t end;
};

Months months_of(RuleCalendar calendar) {
    Months all;
    const auto add = [&](std::int32_t year, std::int32_t month, bool leap) {
        const std::int32_t start = calendar_month_start(calendar, year, month, leap);
        if (start != 0) {
            all.months.push_back({year, month, leap, start});
        }
    };
    switch (calendar) {
    case RuleCalendar::persian:
        for (std::int32_t year = 379; year <= 2178; ++year) {
            for (std::int32_t month = 1; month <= 12; ++month) {
                add(year, month, false);
            }
        }
        all.end = persian_last_sdn() + 1;
        break;
    case RuleCalendar::bahai:
        for (std::int32_t year = 1; year <= 956; ++year) {
            for (const std::int32_t month :
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 19}) {
                add(year, month, false);
            }
        }
        all.end = bahai_last_sdn() + 1;
        break;
    default:
        for (std::int32_t year = 1000; year <= 2799; ++year) {
            for (std::int32_t month = 1; month <= 12; ++month) {
                add(year, month, false);
                add(year, month, true);
            }
        }
        all.end = chinese_last_sdn() + 1;
        break;
    }
    return all;
}

Rule date_rule(RuleCalendar calendar, std::int32_t month, bool leap, std::int32_t day) {
    Rule rule;
    rule.form = RuleForm::calendar_date;
    rule.calendar = calendar;
    rule.month = month;
    rule.leap_month = leap;
    rule.day = day;
    return rule;
}

// Each day of each month, and each day beyond a month's end (falling on the
// first of the next): `take` gets the rule's month, leap, day and the day.
void each_named_day(const Months& all,
                    const std::function<void(const Month&, std::int32_t, std::int32_t)>& take,
                    RuleCalendar calendar) {
    for (std::size_t i = 0; i < all.months.size(); ++i) {
        const Month& month = all.months[i];
        const std::int32_t next = i + 1 < all.months.size() ? all.months[i + 1].start : all.end;
        for (std::int32_t day = 1; day <= calendar_month_days(calendar, month.month); ++day) {
            take(month, day, std::min(month.start + day - 1, next));
        }
    }
}

class DayWindows : public testing::TestWithParam<RuleCalendar> {};

TEST_P(DayWindows, PassEveryDayADateFallsOnWholeRange) {
    const RuleCalendar calendar = GetParam();
    std::int64_t passed = 0;
    std::int64_t tested = 0;
    each_named_day(
        months_of(calendar),
        [&](const Month& month, std::int32_t day, std::int32_t sdn) {
            // A leap rule names the regular month of a year without the leap one.
            for (const bool leap : {month.leap, true}) {
                if (leap && calendar != RuleCalendar::chinese) {
                    continue;
                }
                EXPECT_TRUE(
                    calendar_date_may_fall(date_rule(calendar, month.month, leap, day), sdn))
                    << month.year << " " << month.month << (leap ? " leap" : "") << " day " << day;
            }
        },
        calendar);
    // Nearly every other day is kept from the conversion.
    const Rule rule = date_rule(calendar, 1, false, 1);
    for (std::int32_t sdn = 2451545; sdn < 2451545 + 3653; ++sdn, ++tested) {
        passed += calendar_date_may_fall(rule, sdn) ? 1 : 0;
    }
    EXPECT_LT(passed * 20, tested);
}

// The days rules find, with the filters, are those of the months themselves.
TEST_P(DayWindows, RulesFindTheDaysOfTheMonthsWholeRange) {
    const RuleCalendar calendar = GetParam();
    const Months all = months_of(calendar);
    struct Case {
        std::int32_t month;
        bool leap;
        std::int32_t day;
    };
    const std::vector<Case> cases =
        calendar == RuleCalendar::chinese
            ? std::vector<Case>{{1, false, 1}, {12, false, 30}, {4, true, 30}, {11, false, 15}}
        : calendar == RuleCalendar::persian
            ? std::vector<Case>{{1, false, 1}, {12, false, 30}, {9, false, 30}}
            : std::vector<Case>{{1, false, 1}, {0, false, 5}, {19, false, 19}, {18, false, 19}};
    for (const Case& one : cases) {
        const Rule rule = date_rule(calendar, one.month, one.leap, one.day);
        std::vector<std::int32_t> expected;
        std::vector<std::int32_t> leap_years;
        each_named_day(
            all,
            [&](const Month& month, std::int32_t day, std::int32_t sdn) {
                if (month.month == one.month && day == one.day && month.leap == one.leap) {
                    expected.push_back(sdn);
                    leap_years.push_back(month.year);
                }
            },
            calendar);
        if (one.leap) {
            // The years without the leap month: their regular month stands for it.
            each_named_day(
                all,
                [&](const Month& month, std::int32_t day, std::int32_t sdn) {
                    if (month.month == one.month && day == one.day && !month.leap &&
                        !std::binary_search(leap_years.begin(), leap_years.end(), month.year)) {
                        expected.push_back(sdn);
                    }
                },
                calendar);
            std::sort(expected.begin(), expected.end());
        }
        DayDates dates;
        std::vector<std::int32_t> found;
        for (const RuleDay& day :
             rule_days_in(rule, all.months.front().start, all.end - 1, dates)) {
            found.push_back(day.sdn);
        }
        // The day after the last month lies beyond the span asked for.
        if (!expected.empty() && expected.back() == all.end) {
            expected.pop_back();
        }
        EXPECT_EQ(found, expected) << one.month << " " << one.day;
    }
}

INSTANTIATE_TEST_SUITE_P(Calendars, DayWindows,
                         testing::Values(RuleCalendar::persian, RuleCalendar::bahai,
                                         RuleCalendar::chinese),
                         [](const testing::TestParamInfo<RuleCalendar>& info) {
                             return info.param == RuleCalendar::persian ? "Persian"
                                    : info.param == RuleCalendar::bahai ? "Bahai"
                                                                        : "Chinese";
                         });

TEST(SolarTermWindow, PassesTheDayOfEveryTermWholeRange) {
    DayDates dates;
    for (std::int32_t year = first_astronomical_year; year <= last_astronomical_year; ++year) {
        for (std::int32_t degrees = 0; degrees < 360; degrees += 15) {
            for (const DayDates::Zone zone : {DayDates::Zone{true, -840}, DayDates::Zone{true, 840},
                                              DayDates::Zone{true, 480}, DayDates::Zone{}}) {
                const std::int32_t day = dates.solar_term_day(year, degrees, zone);
                ASSERT_TRUE(near_solar_term(day, day, degrees)) << year << " " << degrees;
            }
        }
    }
}

TEST(SolarTermWindow, KeepsMostDaysFromTheSearch) {
    std::int32_t passed = 0;
    for (std::int32_t sdn = 2451545; sdn < 2451545 + 366; ++sdn) {
        passed += near_solar_term(sdn, sdn, 90) ? 1 : 0;
    }
    EXPECT_LE(passed, 8);
    EXPECT_GE(passed, 7);
}

} // namespace
