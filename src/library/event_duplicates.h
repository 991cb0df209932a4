// Identical events shown once: the same line read from two files (the working
// folder's lib/ and the installed almanac, a file named twice) or written twice
// in one.
#pragma once

#include "library/library.h"

#include <cstddef>

// library_sort, which also keeps one of each set of identical events: of the
// events of `ListEvents` that fall on one day with the same kind, year and text
// (continuations joined) and the same note of a leap day, the first in the
// report's order stays and the others leave the list (and `events`); the one
// kept is the user's own when any of them was. The sort finds them as it orders
// the texts, and drops them as it puts the records back. 1 when sorted, else 0
// with nothing dropped.
int library_sort_once(const ReportDays& days,
                      const ReportSharing& sharing = default_report_sharing);

// The events of the report's order handed one by one to the list of those
// kept, each dropped when it is identical to one kept before it. The sort puts
// the events of one day, year and folded text next to one another: a run. Its
// events of different kinds or texts (that fold alike) are kept, up to
// `most_kept_in_run` compared a run; a longer run keeps the rest as they are.
class CopyDrop {
  public:
    static constexpr std::size_t most_kept_in_run = 8;

    // Takes the next event: `same_run` when it falls on the day and in the year
    // of the event before it, its text folded alike (library/event_order.h).
    // Appends it to `kept` at `count`, counting it, unless it is identical to one
    // kept of its run, which then becomes the user's own when this one is.
    void take(const EventRecord& event, bool same_run, EventRecord* kept, std::size_t& count);

  private:
    std::size_t run_[most_kept_in_run] = {}; // the places in `kept` of the run's events
    std::size_t run_count_ = 0;              // [0, most_kept_in_run]
};
