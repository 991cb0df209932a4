// The sink of the one-day report, which fills `ListEvents`.
#pragma once

#include "library/event_sink.h"

#include <cstddef>

// The sink of a reading for one wanted day (the days ahead have DaysCollector,
// library/days_collector.h): `ListEvents`. A line makes an event, appended at
// the end of the list (counted in `events`), with the match's `day_offset` and
// `leap_day_moved`. A continuation joins its text, after one blank, to the last
// event of the list, whatever file or kind it came from, which takes the
// continuation's year and kind; a continuation while the list is empty is
// dropped. Memory that runs out loses the event or the join, counted as a loss.
class EventCollector : public EventSink {
  public:
    // `count` is 1: the reader hands each line's one wanted day.
    void take(const EventLine& line, const DayMatch* matches, std::size_t count) override;
    bool makes_line_events() const override { return true; }
    void take_made(LLSchain& made, std::size_t count) override;
    // The number of events added and continuations joined.
    std::size_t taken() const { return taken_; }

  private:
    bool join_to_last_event(const EventLine& line);
    bool add_new_event(const EventLine& line, const DayMatch& match);

    // What is known of the text of the last event, made or extended by this
    // collector, so that a run of continuation lines neither measures it again
    // nor copies it for every line: its length and the bytes allocated for it,
    // which grow by doubling. Trusted only while `known_` (the last line that
    // counted made or joined that event) and the event still points at that text.
    const char* text_ = nullptr;
    std::size_t length_ = 0;
    std::size_t capacity_ = 0;
    bool known_ = false;
    std::size_t taken_ = 0;
};
