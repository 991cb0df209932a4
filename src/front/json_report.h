// The report as one JSON document, for scripts and status bars: the selected
// day, the calendar lines switched on and the events of every day shown, in the
// order of the text report.
//
//   {"date": "2003-06-14",
//    "calendars": [{"calendar": "Gregorian", "text": "Saturday, June 14, AD 2003"}],
//    "events": [{"date": "2003-06-14", "kind": "birthday", "year": 1929,
//                "text": "Grandfather Otto", "age": 74, "own": true}]}
//
// "year" is null for an event without one; "dated": "--02-29" follows the text of
// an event of 29 February shown on 1 March; "age" is there only with `mopts.ages`,
// null when the event's year is after its day. Dates are ISO 8601 with
// astronomical years (1 BC is 0000, 44 BC -0043; years past 9999 carry a "+").
#pragma once

#include "library/json_text.h"
#include "library/report_days.h"

#include <cstdint>
#include <string>

// Writes the document to standard output from `greg`, the calendar switches and
// the sorted `ListEvents`, each event dated by its day of `days`.
// With `coming` (library/coming_up.h), its "coming" list follows "events": its
// events, each as in "events" with "in_days", how many days ahead it lies.
class ComingUp;
void json_report(const ReportDays& days, const ComingUp* coming = nullptr);
