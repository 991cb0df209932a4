// What the report shows of one event, made once for each event from its record
// and its day among the report's days (library/report_days.h). The writer of
// every format (library/event_writer.h) writes the view and reads nothing else.
#pragma once

#include "library/library.h"
#include "library/report_days.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct EventView {
    // The day it falls on; null when its `day_offset` names none of the days.
    const EventDay* day = nullptr;
    // Several days are shown: the text stands after a column of the day's label.
    bool day_column = false;
    // The label in that column, "Sun Jun 15 " (day_label_width columns); null
    // for a single day, and when memory ran out (blanks keep the column then).
    const std::string* day_label = nullptr;
    // The event's year, [-999, 9999] as the reader reads it; 0 for none.
    std::int32_t year = 0;
    // The prefix of a year, "In %4i " ("In 1929 "): `year_prefix_length` bytes,
    // none without a year.
    char year_prefix[sizeof "In -2147483648 "] = {};
    std::size_t year_prefix_length = 0;
    // The text, in the text store: the plain-text writer wraps it in place.
    char* text = nullptr;
    // What follows the text, " (29 February, 74th birthday)": empty without
    // notes, when memory ran out, and when the format writes no notes as text.
    std::string notes;
    EventKind kind = event_anniversary;
    // Dated 29 February, and shown on 1 March of a year without that day.
    bool leap_day_moved = false;
    // The ages are shown (`mopts.ages`): `years` is how many years the event is
    // on its day (event_years: in its own calendar for a rule line that counts
    // them so), -1 when it has no year or its year is later.
    bool ages = false;
    std::int32_t years = -1;
    // From the user's own library, not from the almanac installed with tevo.
    bool own = true;
    // Of "Coming up..." (library/coming_up.h): how many days ahead its day lies,
    // [1, 366]; 0 for an event of the day's report.
    std::int32_t in_days = 0;
};

// Makes the view of `record` among `days` in `view` (a view made before may be
// given again, so that a loop keeps the room of its notes), with its label and notes as text when
// `with_text` (the formats that show them so). False when memory ran out for the
// notes or had run out for the days' labels: the view then has neither, as the
// event is shown without them. Never throws.
bool event_view(const EventRecord& record, const ReportDays& days, bool with_text, EventView& view);
