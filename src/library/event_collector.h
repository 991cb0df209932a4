// The sink of the one-day report, which fills `ListEvents`.
#pragma once

#include "library/event_sink.h"
#include "library/wanted_days.h"

#include <cstddef>

// The sink of the report: `ListEvents`. A line makes one event for each day it
// counts on, appended at the end of the list (counted in `events`), whose
// `day_offset` is the day's index in the WantedDays (add the days in order from
// the selected day) and whose `leap_day_moved` is the match's. A continuation
// joins its text, after one blank, to the event of the same day made by the last
// line that made events (in the one-day report: the last event, whatever file or
// kind it came from), which takes the continuation's year and kind; a
// continuation without such an event is dropped. Memory that runs out loses the
// event or the join, counted as a loss.
class EventCollector : public EventSink {
  public:
    void take(const EventLine& line, const DayMatch* matches, std::size_t count) override;
    // The number of events added and continuations joined.
    std::size_t taken() const { return taken_; }

  private:
    bool join_to_event_of_day(const EventLine& line, WantedDays::Index day);
    bool add_new_event(const EventLine& line, const DayMatch& match);

    // What is known of the text of an event made or extended by the reader, so
    // that a run of continuation lines neither measures it again nor copies it
    // for every line: its length and the bytes allocated for it, which grow by
    // doubling. Trusted only while the event still points at that text.
    struct Memo {
        const char* text = nullptr;
        std::size_t length = 0;
        std::size_t capacity = 0;
    };
    // The events of the last line that made events, last first: the one that
    // ends the list is recent_[0].
    Memo recent_[WantedDays::most_days];
    std::size_t recent_count_ = 0;
    std::size_t taken_ = 0;
};
