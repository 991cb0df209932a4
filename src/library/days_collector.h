// The sink of a report of several days: every day collects what a reading for
// that day alone would collect, in the same order, and the days are handed to
// `ListEvents` together once the reading is over. A continuation line thus joins
// the last event of its own day, whatever lines of other days came between.
//
//   DaysCollector collector(days.size());
//   LibraryReader reader(days, collector);
//   reader.read("family.own");               // as often as there are files
//   collector.hand_over();
#pragma once

#include "library/library_reader.h"

#include <cstddef>
#include <vector>

class DaysCollector : public EventSink {
  public:
    // For `day_count` wanted days; throws std::bad_alloc.
    explicit DaysCollector(std::size_t day_count);
    // Frees the texts of the events not handed over.
    ~DaysCollector() override;
    DaysCollector(const DaysCollector&) = delete;
    DaysCollector& operator=(const DaysCollector&) = delete;

    void take(const EventLine& line, const DayMatch* matches, std::size_t count) override;

    // Appends the events to the end of `ListEvents`, day by day from the first
    // wanted day, each with its `day_offset` (the day's index) and counted in
    // `events`. Memory that runs out loses an event, counted as a loss.
    void hand_over();

  private:
    struct Day {
        std::vector<EventRecord> events;
        // The bytes allocated for the text of the day's last event, which grow by
        // doubling as continuation lines join it; its length.
        std::size_t capacity = 0;
        std::size_t length = 0;
    };

    void join(Day& day, const EventLine& line);
    void add(Day& day, const EventLine& line, const DayMatch& match);

    std::vector<Day> days_;
};

// Reads every queued file once for the days of the report (wanted_days_shown),
// as library_file_read_queued does for the selected day alone.
void library_file_read_queued_days();
