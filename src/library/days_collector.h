// The sink of a report of several days: every day collects what a reading for
// that day alone would collect, in the same order, and the events are handed to
// `ListEvents` together once the reading is over, in the order they were read. A
// continuation line thus joins the last event of its own day, whatever lines of
// other days came between.
//
//   DaysCollector collector(days.size());
//   LibraryReader reader(days, collector);
//   reader.read("family.own");               // as often as there are files
//   collector.hand_over();
#pragma once

#include "library/library_reader.h"

#include <cstddef>
#include <deque>
#include <vector>

class DaysCollector : public EventSink {
  public:
    // For `day_count` wanted days; throws std::bad_alloc.
    explicit DaysCollector(std::size_t day_count);
    DaysCollector(const DaysCollector&) = delete;
    DaysCollector& operator=(const DaysCollector&) = delete;

    void take(const EventLine& line, const DayMatch* matches, std::size_t count) override;

    // Appends the events to the end of `ListEvents` in the order they were read
    // (texts lie in memory in that order), each with its `day_offset` (the day's
    // index) and counted in `events`. Memory that runs out loses an event,
    // counted as a loss.
    void hand_over();

  private:
    static constexpr std::size_t no_event = static_cast<std::size_t>(-1);

    // A day's last event, which its continuation lines join.
    struct Day {
        std::size_t last = no_event; // its index in events_
        // The bytes allocated for its text, which grow by doubling as lines join
        // it, and the text's length.
        std::size_t capacity = 0;
        std::size_t length = 0;
    };

    void join(Day& day, const EventLine& line);
    void add(Day& day, const EventLine& line, const DayMatch& match);

    // In reading order; a deque grows without moving what it holds.
    std::deque<EventRecord> events_;
    std::vector<Day> days_;
};

// Reads every queued file once for the days of the report (wanted_days_shown),
// as library_file_read_queued does for the selected day alone.
void library_file_read_queued_days();
