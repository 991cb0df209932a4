#include "library/days_collector.h"

#include "library/lls.h"
#include "library/losses.h"
#include "state/state.h"

#include <new>

DaysCollector::DaysCollector(std::size_t day_count) : days_(day_count) {}

void DaysCollector::take(const EventLine& line, const DayMatch* matches, std::size_t count) {
    // Each event owns its text, which a continuation grows and the report masks
    // and wraps where it lies: the line's kept text goes to the first day's
    // event alone, and the other days' get copies, as a pass of one thread gives.
    // Most lines count on one day and pass on as they came: a copy made at
    // once would read the line back before the caller's stores to it land.
    EventLine others{};
    const EventLine* own = &line;
    for (std::size_t i = 0; i < count; ++i) {
        Day& day = days_[matches[i].day];
        if (line.continuation) {
            join(day, *own);
        } else {
            add(day, *own, matches[i]);
        }
        if (own == &line && count > 1) {
            others = line;
            others.kept_text = nullptr;
            own = &others;
        }
    }
}

// A continuation before any event of its day has nothing to join and is dropped.
void DaysCollector::join(Day& day, const EventLine& line) {
    if (day.last == no_event) {
        return;
    }
    EventRecord& event = events_[day.last - handed_];
    if (!append_continuation(event.text, day.length, day.capacity, line)) {
        note_loss(Loss::joined_text);
        return;
    }
    event.year = line.year;
    event.kind = line.kind;
}

void DaysCollector::add(Day& day, const EventLine& line, const DayMatch& match) {
    const std::size_t bytes = line.text_length + 1;
    char* const copy = event_text(line);
    if (copy == nullptr) {
        note_loss(Loss::event);
        return;
    }
    // Written where it is kept, field by field, for the same reason as the
    // line is not copied.
    try {
        events_.emplace_back();
    } catch (const std::bad_alloc&) {
        note_loss(Loss::event);
        return;
    }
    EventRecord& record = events_.back();
    record.year = line.year;
    record.kind = line.kind;
    record.text = copy;
    record.day_offset = match.day;
    record.leap_day_moved = match.leap_day_moved;
    record.own_years = match.own_years;
    record.shipped = !own_file_;
    day.last = handed_ + events_.size() - 1;
    day.capacity = bytes;
    day.length = line.text_length;
    hand_over_final();
}

void DaysCollector::list_event(const EventRecord& event) {
    if (!append(event)) {
        note_loss(Loss::event);
    }
}

void DaysCollector::hand_over_final() {
    while (!events_.empty() && days_[events_.front().day_offset].last != handed_) {
        list_event(events_.front());
        events_.pop_front();
        ++handed_;
    }
}

void DaysCollector::hand_over() {
    for (const EventRecord& event : events_) {
        list_event(event);
    }
    events_.clear();
    handed_ = 0;
    days_.assign(days_.size(), Day{});
}
