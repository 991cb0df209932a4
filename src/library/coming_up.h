// "Coming up...": the events of the user's own libraries (every queued file but
// the installed almanac's, library_file_shipped) on the days after the selected
// one, after the day's report, each with its day and how far ahead it lies.
//
//   Coming up...
//   Sun Jun 15 In 1958 Mum (tomorrow)
//   Tue Jun 17 The town cat (in 3 days)
//
// The events are collected in a list of their own, apart from `ListEvents`,
// sorted as the report of several days is (by day, then year and text) and each
// identical event of a day kept once.
#pragma once

#include "library/library.h"
#include "library/lls.h"
#include "library/report_days.h"
#include "library/report_formats.h"

class ComingUp {
  public:
    // Reads the user's own queued files for `days` (which must outlive it), the
    // days after the selected one (an event's `day_offset` is its day's index:
    // it lies `day_offset` + 1 days ahead), and keeps their events. The switches
    // of the event sections apply. Memory that runs out loses events, counted
    // as losses, and never ends the run.
    explicit ComingUp(const ReportDays& days);
    ~ComingUp();
    ComingUp(const ComingUp&) = delete;
    ComingUp& operator=(const ComingUp&) = delete;

    // The section in `format` (library/report_formats.h): its title and its
    // events, each with its day and, last of its notes, how far ahead it lies;
    // nothing when no event is coming up. For JSON the "coming" list, empty or
    // not, each entry with "in_days".
    void write(ReportFormat format) const;

    // Calls `visit(record)` for each event kept, in order.
    template <class Visit> void for_each(Visit visit) const {
        if (count_ != 0) {
            LLSnodeForEach<EventRecord>(list_, visit);
        }
    }

  private:
    const ReportDays& days_;
    std::int32_t list_ = -1; // a list of the list store, as `ListEvents`
    std::int32_t count_ = 0;
};
