// The dates of the days a run asks its rules about, kept so that each day is
// converted into each calendar at most once however many rules ask: the Chinese,
// Persian and Bahá'í conversions cost tens of microseconds, a rule's test a few
// nanoseconds once the date is known. Also kept: the local days of the solar
// terms and of the new and full moons, and the Easter days, on the local time of
// the TZ environment variable as the C library reads it.
//
// Not shared between threads: one DayDates a thread.
#pragma once

#include "dates/civil.h"
#include "rules/calendar_dates.h"
#include "rules/rule.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class DayDates {
  public:
    // Keeps the days [first, last] (at most `most_window_days`) in one array, the
    // days a run asks about most, so that each is found without a search; the
    // days outside it are kept as before. Forgets what was kept. Throws
    // std::bad_alloc.
    static constexpr std::int32_t most_window_days = 4096;
    void keep_window(std::int32_t first, std::int32_t last);

    // The date of serial day number `sdn` in `calendar`. Every std::int32_t.
    const CalendarDate& date(RuleCalendar calendar, std::int32_t sdn);

    // The Gregorian date of serial day number `sdn`, kept for the days of the
    // window. Domain: that of civil_from_sdn.
    CivilDate civil(std::int64_t sdn);

    // The day at which a moment is reckoned: the local day of TZ, or the day at
    // a fixed offset from UT.
    struct Zone {
        bool fixed = false;
        std::int32_t minutes = 0; // from UT, when fixed
    };

    // Whether the new moon (`full` false) or the full moon falls on day `sdn` in
    // `zone`; false outside the Gregorian years 1000 to 2800.
    bool moon_phase_on(std::int32_t sdn, bool full, Zone zone);

    // The day in `zone` on which the Sun's apparent longitude reaches `degrees`
    // [0, 360) in Gregorian year `year` [1000, 2800]; 0 when the C library cannot
    // give the local day.
    std::int32_t solar_term_day(std::int32_t year, std::int32_t degrees, Zone zone);

    // Easter by the Gregorian (`orthodox` false) or Julian computus in Gregorian
    // year `year`; 0 before the computus's first year.
    std::int32_t easter(std::int32_t year, bool orthodox);

  private:
    struct Day {
        CalendarDate dates[rule_calendar_count];
        std::uint32_t converted = 0;    // a bit a calendar
        std::int8_t moon[2] = {-1, -1}; // new, full in TZ: -1 unknown, 0 no, 1 yes
        bool civil_known = false;
        CivilDate civil{};
    };
    Day& day(std::int32_t sdn);
    // The day `sdn` of the window; null outside it.
    Day* window_day(std::int64_t sdn);

    std::int32_t window_first_ = 0;
    // Of each day of the window, its entry's place in window_days_ plus one, 0
    // until the day is first asked about: a run that asks about a day or two of
    // a window of a hundred and more fills the memory of those alone.
    std::vector<std::uint16_t> window_slots_;
    // Room reserved for every day of the window, so that an entry never moves.
    std::vector<Day> window_days_;
    std::unordered_map<std::int32_t, Day> days_;
    std::unordered_map<std::int64_t, std::int32_t> moments_; // solar terms and Easter days
};

// The day of the week of serial day number `sdn`, 0 for Sunday. Every std::int64_t.
std::int32_t sunday_weekday(std::int64_t sdn);
