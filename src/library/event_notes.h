// What the report says of an event beside its text: the day it falls on when
// several days are shown, how many years it is on that day, and that it is
// dated 29 February when it shows on 1 March.
#pragma once

#include "library/library.h"
#include "library/wanted_days.h"

#include <cstdint>
#include <string>
#include <vector>

// A day the report covers.
using EventDay = WantedDay;

// How many years lie between `event_year` and `day_year`, both historical (1 BC
// to AD 1 is one year); -1 when the event has no year (0) or its year is after
// `day_year`.
std::int32_t years_on(std::int32_t event_year, std::int32_t day_year);

// How many years `record` is on `day`: its own years when a rule counts them,
// else years_on its year; -1 for none.
std::int32_t event_years(const EventRecord& record, const EventDay& day);

// "74th birthday" for a birthday, "41st anniversary" for an anniversary, "3
// years" for any other kind; `years` >= 1.
std::string years_note(std::int32_t kind, std::int32_t years);

// The notes of `record` falling on `day`, " (29 February, 74th birthday)", with
// the years when `mopts.ages` is on and they are 1 or more, and `when` last
// ("tomorrow") unless it is empty; empty without notes.
std::string event_notes(const EventRecord& record, const EventDay& day,
                        const std::string& when = std::string());

// How far a day of "Coming up..." lies ahead: "tomorrow", "in 3 days"; `days`
// >= 1.
std::string days_from_now(std::int32_t days);

// The day in front of an event when several days are shown: "Sun Jun 15 ", a
// fixed width of `day_label_width` columns.
inline constexpr std::int32_t day_label_width = 11;
std::string day_label(const EventDay& day);
