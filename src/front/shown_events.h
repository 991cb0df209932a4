// The events a document shows, for the writers that list them one by one (the
// JSON report, the iCalendar feed): those of the sections switched on, in the
// order of the text report, each with the day it falls on.
#pragma once

#include "library/library.h"
#include "library/report_days.h"

#include <cstdint>
#include <functional>

// Hands each event of the sorted `ListEvents` whose section is switched on to
// `visit` with its day of `days`: the birthdays, then the anniversaries. One
// whose day is not among `days` is counted as a lost entry instead.
void for_each_shown_event(const ReportDays& days,
                          const std::function<void(const EventRecord&, const EventDay&)>& visit);

// "birthday", "anniversary" or, for any other kind, "reminder".
const char* event_kind_name(std::int32_t kind);
