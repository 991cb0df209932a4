#include "rules/rule_days.h"

#include "calendars/astronomy.h"
#include "dates/civil.h"
#include "rules/calendar_dates.h"
#include "rules/day_windows.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::int32_t days_per_week = 7;
constexpr std::int32_t months_per_year = 12;
constexpr std::int32_t last_nth = -1;

// What a rule's form says of a base day: whether it names it, the year of the
// date it names in the rule's own calendar (for the age) and the Gregorian year
// (for `since` and `until`).
struct Base {
    bool names = false;
    std::int32_t own_year = 0;
    std::int32_t gregorian_year = 0;
};

// The day Gregorian `month` `day` falls on in `year`: a day past the end of the
// month falls on the first of the next.
std::int64_t gregorian_day(std::int64_t year, std::int32_t month, std::int32_t day) {
    // Every month has the days up to the 28th.
    constexpr std::int32_t shortest_month_days = 28;
    const std::int64_t first = sdn_from_civil(year, month, 1);
    if (day <= shortest_month_days) {
        return first + day - 1;
    }
    const std::int64_t next = month == months_per_year ? sdn_from_civil(year + 1, 1, 1)
                                                       : sdn_from_civil(year, month + 1, 1);
    return std::min(first + day - 1, next);
}

Base named(bool names, std::int32_t own_year, std::int64_t sdn) {
    if (!names) {
        return {};
    }
    return {true, own_year, historical_year(civil_from_sdn(sdn).year)};
}

// The month a calendar date's rule asks for in `year`: the Hebrew later Adar is
// the one Adar of a common year, a Chinese leap month the year lacks the regular
// month of its number.
struct WantedMonth {
    std::int32_t month;
    bool leap;
};
WantedMonth wanted_month(const Rule& rule, std::int32_t year) {
    if (rule.calendar == RuleCalendar::hebrew && rule.month == hebrew_later_adar &&
        !hebrew_leap_year(year)) {
        return {hebrew_later_adar - 1, false};
    }
    if (rule.leap_month &&
        calendar_month_start(RuleCalendar::chinese, year, rule.month, true) == 0) {
        return {rule.month, false};
    }
    return {rule.month, rule.leap_month};
}

bool in_month(const CalendarDate& date, std::int32_t month, bool leap) {
    return date.month == month && date.leap_month == leap;
}

// Whether `date` lies in a month the rule may ask for: its own, or for the later
// Adar also the one Adar of a common year. Only such a date needs the month the
// rule asks for in its year, which may cost a conversion.
bool could_be_in(const Rule& rule, const CalendarDate& date) {
    return date.month == rule.month ||
           (rule.calendar == RuleCalendar::hebrew && rule.month == hebrew_later_adar &&
            date.month == hebrew_later_adar - 1);
}

Base calendar_base(const Rule& rule, std::int32_t sdn, DayDates& dates) {
    if (!calendar_date_may_fall(rule, sdn)) {
        return {};
    }
    const CalendarDate& date = dates.date(rule.calendar, sdn);
    if (date.year == 0 || (date.day != rule.day && date.day != 1)) {
        return {};
    }
    if (date.day == rule.day && could_be_in(rule, date)) {
        const WantedMonth wanted = wanted_month(rule, date.year);
        if (in_month(date, wanted.month, wanted.leap)) {
            return named(true, date.year, sdn);
        }
    }
    if (date.day != 1) {
        return {};
    }
    const CalendarDate& before = dates.date(rule.calendar, sdn - 1);
    if (before.year == 0 || before.day >= rule.day || !could_be_in(rule, before) ||
        in_month(before, date.month, date.leap_month)) {
        return {};
    }
    const WantedMonth wanted = wanted_month(rule, before.year);
    return in_month(before, wanted.month, wanted.leap) ? named(true, before.year, sdn) : Base{};
}

Base weekday_base(const Rule& rule, std::int64_t sdn, const CivilDate& date) {
    if (sunday_weekday(sdn) != rule.weekday) {
        return {};
    }
    switch (rule.form) {
    case RuleForm::every_weekday:
        return named(true, 0, sdn);
    case RuleForm::nth_weekday: {
        if (rule.month != 0 && date.month != rule.month) {
            return {};
        }
        const bool last = civil_from_sdn(sdn + days_per_week).month != date.month;
        const bool names =
            rule.nth == last_nth ? last : (date.day - 1) / days_per_week + 1 == rule.nth;
        return named(names, 0, sdn);
    }
    default: {
        // after: the named day lies 1 to 7 days before, in this year or the last;
        // before: 1 to 7 days after, in this year or the next.
        const bool after = rule.form == RuleForm::weekday_after;
        const std::int64_t other_year = date.year + (after ? -1 : 1);
        for (const std::int64_t year : {date.year, other_year}) {
            const std::int64_t reference = gregorian_day(year, rule.month, rule.day);
            const std::int64_t distance = after ? sdn - reference : reference - sdn;
            if (distance >= 1 && distance <= days_per_week) {
                return named(true, 0, reference);
            }
        }
        return {};
    }
    }
}

DayDates::Zone zone_of(const Rule& rule) {
    return {rule.fixed_zone, rule.zone_minutes};
}

Base base_on(const Rule& rule, std::int32_t sdn, DayDates& dates) {
    // The dates of other calendars and the Moon need no Gregorian date but on a
    // day they name.
    if (rule.form == RuleForm::calendar_date) {
        return calendar_base(rule, sdn, dates);
    }
    if (rule.form == RuleForm::new_moon || rule.form == RuleForm::full_moon) {
        return named(dates.moon_phase_on(sdn, rule.form == RuleForm::full_moon, zone_of(rule)), 0,
                     sdn);
    }
    const CivilDate date = dates.civil(sdn);
    switch (rule.form) {
    case RuleForm::gregorian:
        return named(gregorian_day(date.year, rule.month, rule.day) == sdn,
                     historical_year(date.year), sdn);
    case RuleForm::easter:
    case RuleForm::orthodox_easter: {
        const std::int32_t year = historical_year(date.year);
        const std::int32_t easter = dates.easter(year, rule.form == RuleForm::orthodox_easter);
        return named(easter != 0 && easter == sdn, year, sdn);
    }
    case RuleForm::every_day_of_month: {
        const std::int64_t previous = sdn_from_civil(date.year, date.month, 1) - 1;
        const CivilDate last_month = civil_from_sdn(previous);
        const bool names = gregorian_day(date.year, date.month, rule.day) == sdn ||
                           gregorian_day(last_month.year, last_month.month, rule.day) == sdn;
        return named(names, 0, sdn);
    }
    case RuleForm::solar_term:
        if (date.year < first_astronomical_year || date.year > last_astronomical_year ||
            !near_solar_term(sdn, sdn, rule.degrees)) {
            return {};
        }
        return named(dates.solar_term_day(static_cast<std::int32_t>(date.year), rule.degrees,
                                          zone_of(rule)) == sdn,
                     0, sdn);
    default:
        return weekday_base(rule, sdn, date);
    }
}

// The day the modifiers move base day `base` to.
std::int64_t moved(const Rule& rule, std::int64_t base) {
    const std::int64_t day = base + rule.offset;
    if (rule.shift_count == 0) {
        return day;
    }
    const std::int32_t weekday = sunday_weekday(day);
    for (std::int32_t i = 0; i < rule.shift_count; ++i) {
        const RuleShift& shift = rule.shifts[static_cast<std::size_t>(i)];
        if (shift.weekday == weekday) {
            return day + shift.days;
        }
    }
    return day;
}

bool within_bounds(const Rule& rule, std::int32_t year) {
    return (rule.since == no_year || year >= rule.since) &&
           (rule.until == no_year || year <= rule.until);
}

std::int32_t age_of(const Rule& rule, const Base& base) {
    if (rule.year != no_year) {
        return base.own_year - rule.year;
    }
    if (rule.since != no_year) {
        return base.gregorian_year - rule.since;
    }
    return no_age;
}

} // namespace

RuleMatch rule_on_day(const Rule& rule, std::int32_t sdn, DayDates& dates) {
    // The base days that can reach `sdn`: moved by the offset alone, or by the
    // offset and one of the `if` moves.
    std::int32_t candidates[1 + max_rule_shifts];
    std::size_t count = 0;
    candidates[count++] = sdn - rule.offset;
    for (std::int32_t i = 0; i < rule.shift_count; ++i) {
        candidates[count++] = sdn - rule.offset - rule.shifts[static_cast<std::size_t>(i)].days;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t base_day = candidates[i];
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j) {
            seen = seen || candidates[j] == base_day;
        }
        if (seen || moved(rule, base_day) != sdn) {
            continue;
        }
        const Base base = base_on(rule, base_day, dates);
        if (base.names && within_bounds(rule, base.gregorian_year)) {
            return {true, age_of(rule, base)};
        }
    }
    return {};
}

namespace {

// The days of the Moon's phase in [low, high], each passed to `take`: a phase is
// known for a day of the window once any rule asked, so the days without one
// cost no test of the rule. False for a span beyond the serial day numbers.
template <class Take>
bool moon_bases(const Rule& rule, std::int64_t low, std::int64_t high, DayDates& dates, Take take) {
    if (low < INT32_MIN || high > INT32_MAX) {
        return false;
    }
    for (std::int64_t day = low; day <= high; ++day) {
        if (dates.moon_phase_on(static_cast<std::int32_t>(day), rule.form == RuleForm::full_moon,
                                zone_of(rule))) {
            take(day);
        }
    }
    return true;
}

// The days a calendar date's rule can name in [low, high], found from the months
// of its calendar there, walked back from `high` one month start at a time: the
// rule's day of a month that could be the rule's, and the first day after such a
// month, where a day the month lacks falls. Each is passed to `take`. False when
// a day of the span lies outside the calendar's range, or the span is longer
// than a walk is worth.
template <class Take>
bool calendar_bases(const Rule& rule, std::int64_t low, std::int64_t high, DayDates& dates,
                    Take take) {
    // The walk reads a date a month; a longer span is tested day by day.
    constexpr std::int64_t most_walked_days = 62;
    if (high - low > most_walked_days || low < INT32_MIN || high > INT32_MAX) {
        return false;
    }
    std::int64_t day = high;
    // The first day of the month after the one being walked, when it lies in
    // the span; 0 when not.
    std::int64_t next_start = 0;
    while (day >= low) {
        const CalendarDate& date = dates.date(rule.calendar, static_cast<std::int32_t>(day));
        if (date.year == 0) {
            return false;
        }
        const std::int64_t start = day - (date.day - 1); // the month's first day
        if (could_be_in(rule, date)) {
            take(start + rule.day - 1);
            if (next_start != 0) {
                take(next_start);
            }
        }
        next_start = start;
        day = start - 1;
    }
    // The month before the span's first is not read: its start is proposed
    // whatever month precedes it.
    take(next_start);
    return true;
}

// The first day from `day` on that falls on `weekday` (0 Sunday).
std::int64_t first_on_weekday(std::int64_t day, std::int32_t weekday) {
    return day + floor_mod(weekday - sunday_weekday(day), days_per_week); // + [0, 6]
}

// The days the Gregorian forms can name in [low, high], found from the years
// and months there rather than tested day by day: every day a base may fall on,
// perhaps some more. Each is passed to `take`. False for the other forms, whose
// days are tested one by one.
template <class Take>
bool gregorian_bases(const Rule& rule, std::int64_t low, std::int64_t high, DayDates& dates,
                     Take take) {
    const CivilDate from = dates.civil(low);
    const CivilDate to = dates.civil(high);
    const auto each_month = [&](auto month_take) {
        for (std::int64_t year = from.year; year <= to.year; ++year) {
            const std::int32_t first_month = year == from.year ? from.month : 1;
            const std::int32_t last_month = year == to.year ? to.month : months_per_year;
            for (std::int32_t month = first_month; month <= last_month; ++month) {
                month_take(year, month);
            }
        }
    };
    switch (rule.form) {
    case RuleForm::gregorian:
        for (std::int64_t year = from.year; year <= to.year; ++year) {
            take(gregorian_day(year, rule.month, rule.day));
        }
        return true;
    case RuleForm::easter:
    case RuleForm::orthodox_easter:
        for (std::int64_t year = from.year; year <= to.year; ++year) {
            take(dates.easter(historical_year(year), rule.form == RuleForm::orthodox_easter));
        }
        return true;
    case RuleForm::every_weekday:
        for (std::int64_t day = first_on_weekday(low, rule.weekday); day <= high;
             day += days_per_week) {
            take(day);
        }
        return true;
    case RuleForm::every_day_of_month:
        // A day past the end of the month before falls on the first of this one.
        each_month([&](std::int64_t year, std::int32_t month) {
            take(gregorian_day(year, month, rule.day));
            take(sdn_from_civil(year, month, 1));
        });
        return true;
    case RuleForm::nth_weekday:
        each_month([&](std::int64_t year, std::int32_t month) {
            const std::int64_t start = sdn_from_civil(year, month, 1);
            const std::int64_t first = first_on_weekday(start, rule.weekday);
            // The 1st to 5th, the last among them.
            for (std::int32_t week = 0; week < 5; ++week) {
                take(first + week * days_per_week);
            }
        });
        return true;
    case RuleForm::solar_term:
        for (std::int64_t year = std::max<std::int64_t>(from.year, first_astronomical_year);
             year <= std::min<std::int64_t>(to.year, last_astronomical_year); ++year) {
            const auto term_year = static_cast<std::int32_t>(year);
            if (near_solar_term(low, high, rule.degrees)) {
                take(dates.solar_term_day(term_year, rule.degrees, zone_of(rule)));
            }
        }
        return true;
    case RuleForm::weekday_after:
    case RuleForm::weekday_before:
        // One day of the seven after (before) the named day has the weekday.
        for (std::int64_t year = from.year - 1; year <= to.year + 1; ++year) {
            const std::int64_t reference = gregorian_day(year, rule.month, rule.day);
            take(first_on_weekday(rule.form == RuleForm::weekday_after ? reference + 1
                                                                       : reference - days_per_week,
                                  rule.weekday));
        }
        return true;
    default:
        return false;
    }
}

// The days the rule's base may fall on in [low, high], perhaps some more, each
// passed to `take`; false for the forms whose days are tested one by one.
template <class Take>
bool proposed_bases(const Rule& rule, std::int64_t low, std::int64_t high, DayDates& dates,
                    Take take) {
    if (rule.form == RuleForm::calendar_date) {
        return calendar_bases(rule, low, high, dates, take);
    }
    if (rule.form == RuleForm::new_moon || rule.form == RuleForm::full_moon) {
        return moon_bases(rule, low, high, dates, take);
    }
    return gregorian_bases(rule, low, high, dates, take);
}

} // namespace

std::size_t rule_days_into(const Rule& rule, std::int32_t first, std::int32_t last, DayDates& dates,
                           RuleDay* found) {
    std::size_t count = 0;
    const auto test = [&](std::int32_t sdn) {
        const RuleMatch match = rule_on_day(rule, sdn, dates);
        if (match.falls) {
            found[count++] = {sdn, match.age};
        }
    };
    // The bases that can reach [first, last]: the modifiers move a day by the
    // offset and at most one `if` move.
    std::int32_t most_move = 0;
    for (std::int32_t i = 0; i < rule.shift_count; ++i) {
        most_move = std::max(most_move, std::abs(rule.shifts[static_cast<std::size_t>(i)].days));
    }
    // More than a span of a year and a day can take (14 months of five weeks);
    // a longer span is tested day by day.
    constexpr std::size_t most_proposed = 256;
    std::int32_t days[most_proposed];
    std::size_t proposed_count = 0;
    bool overflow = false;
    const bool proposed =
        proposed_bases(rule, std::int64_t{first} - rule.offset - most_move,
                       std::int64_t{last} - rule.offset + most_move, dates, [&](std::int64_t base) {
                           const std::int64_t day = moved(rule, base);
                           if (day < first || day > last) {
                               return;
                           }
                           if (proposed_count == most_proposed) {
                               overflow = true;
                               return;
                           }
                           days[proposed_count++] = static_cast<std::int32_t>(day);
                       });
    if (!proposed || overflow) {
        for (std::int32_t sdn = first; sdn <= last; ++sdn) {
            test(sdn);
        }
        return count;
    }
    // Each day proposed is settled by the test of the day alone.
    std::sort(days, days + proposed_count);
    const std::int32_t* const end = std::unique(days, days + proposed_count);
    for (const std::int32_t* day = days; day < end; ++day) {
        test(*day);
    }
    return count;
}

std::vector<RuleDay> rule_days_in(const Rule& rule, std::int32_t first, std::int32_t last,
                                  DayDates& dates) {
    std::vector<RuleDay> found(static_cast<std::size_t>(last - first + 1));
    found.resize(rule_days_into(rule, first, last, dates, found.data()));
    return found;
}
