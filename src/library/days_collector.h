// The sink of a report of several days: every day collects what a reading for
// that day alone would collect, in the same order, and the events are handed to
// `ListEvents` in the order they were read: each as soon as no line can join it
// any more (a later event of its day has come), the rest once the reading is
// over. A continuation line thus joins the last event of its own day, whatever
// lines of other days came between.
//
//   DaysCollector collector(days.size());
//   LibraryReader reader(days, collector);   // library/library_reader.h
//   reader.read("family.own");               // as often as there are files
//   collector.hand_over();
#pragma once

#include "library/event_sink.h"
#include "library/library.h"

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

    // Appends the events not handed over yet to the end of `ListEvents`, as
    // every event is: in the order they were read (texts lie in memory in that
    // order), each with its `day_offset` (the day's index) and counted in
    // `events`. Memory that runs out loses an event, counted as a loss.
    void hand_over();

  private:
    static constexpr std::size_t no_event = static_cast<std::size_t>(-1);

    // A day's last event, which its continuation lines join.
    struct Day {
        std::size_t last = no_event; // its place in the order of reading
        // The bytes allocated for its text, which grow by doubling as lines join
        // it, and the text's length.
        std::size_t capacity = 0;
        std::size_t length = 0;
    };

    void join(Day& day, const EventLine& line);
    void add(Day& day, const EventLine& line, const DayMatch& match);
    // Appends `event` to the list (EventSink::append), counting a loss when
    // memory runs out.
    void list_event(const EventRecord& event);
    // Hands over the events at the front that are no day's last.
    void hand_over_final();

    // The events not handed over, in reading order: the first is the one read
    // after the `handed_` handed over. A deque grows without moving what it
    // holds.
    std::deque<EventRecord> events_;
    std::size_t handed_ = 0;
    std::vector<Day> days_;
};
