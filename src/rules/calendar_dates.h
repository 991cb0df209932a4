// One interface to the conversions of the calendars rule lines name: a serial
// day number to its date in one of them and back, by the calendar modules'
// own routines.
#pragma once

#include "rules/rule.h"

#include <cstdint>

struct CalendarDate {
    std::int32_t year = 0; // 0: no date (the day lies outside the calendar's range)
    std::int32_t month = 0;
    std::int32_t day = 0;
    bool leap_month = false; // Chinese leap months
};

// The date of serial day number `sdn` in `calendar`; year 0 outside its range.
// Domain: every std::int32_t.
CalendarDate calendar_date_of(RuleCalendar calendar, std::int32_t sdn);

// The serial day number of the first day of month `month` (`leap_month`) of
// `year`, or 0 when the calendar refuses that month. Hebrew month 7 of a common
// year is its one Adar; a Chinese leap month the year lacks is 0.
std::int32_t calendar_month_start(RuleCalendar calendar, std::int32_t year, std::int32_t month,
                                  bool leap_month);

// Whether Hebrew year `year` (AM 1 to 1,775,130) has thirteen months.
bool hebrew_leap_year(std::int32_t year);

// The name the calendar goes by in messages: "Hebrew", "Bahá'í".
const char* calendar_display_name(RuleCalendar calendar);
