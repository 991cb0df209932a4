#include "library/event_collector.h"

#include "library/lls.h"
#include "library/losses.h"
#include "state/state.h"

#include <algorithm>
#include <cstring>

void EventCollector::take(const EventLine& line, const DayMatch* matches, std::size_t count) {
    if (!line.continuation) {
        recent_count_ = 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (line.continuation ? join_to_event_of_day(line, matches[i].day)
                              : add_new_event(line, matches[i])) {
            ++taken_;
        }
    }
}

bool EventCollector::join_to_event_of_day(const EventLine& line, WantedDays::Index day) {
    if (!LLSnodePtr2Last(ListEvents)) {
        return false;
    }
    // The events of one line are appended in the order of their days: the one of
    // `day`, if the last line made one, is among the last recent_count_.
    EventRecord event{};
    LLSnodeDataTo(ListEvents, &event);
    std::size_t back = 0; // [0, recent_count_ - 1]
    while (event.day_offset > day && back + 1 < recent_count_ && LLSnodePtr2Prev(ListEvents)) {
        LLSnodeDataTo(ListEvents, &event);
        ++back;
    }
    if (event.day_offset != day) {
        return false;
    }
    Memo& memo = recent_[back];
    if (back >= recent_count_ || event.text != memo.text) {
        memo.text = event.text;
        memo.length = std::strlen(event.text);
        memo.capacity = memo.length + 1;
    }
    if (!append_continuation(event.text, memo.length, memo.capacity, line)) {
        note_loss(Loss::joined_text);
        return false;
    }
    event.year = line.year;
    event.kind = line.kind;
    LLSnodeDataFrom(ListEvents, &event);
    memo.text = event.text;
    // A join before any line of this reading made an event extends the last one.
    recent_count_ = std::max<std::size_t>(recent_count_, 1);
    return true;
}

bool EventCollector::add_new_event(const EventLine& line, const DayMatch& match) {
    const std::size_t bytes = line.text_length + 1;
    char* const copy = event_text(line);
    if (copy == nullptr) {
        note_loss(Loss::event);
        return false;
    }
    EventRecord record{line.year, line.kind, copy};
    record.day_offset = match.day;
    record.leap_day_moved = match.leap_day_moved;
    if (LLSnodeAppendFrom(ListEvents, &record) != 0) {
        note_loss(Loss::event);
        return false;
    }
    // The events before it move one place back.
    std::copy_backward(recent_, recent_ + std::min(recent_count_, WantedDays::most_days - 1),
                       recent_ + std::min(recent_count_ + 1, WantedDays::most_days));
    recent_[0] = {copy, line.text_length, bytes};
    recent_count_ = std::min(recent_count_ + 1, WantedDays::most_days);
    ++events;
    return true;
}
