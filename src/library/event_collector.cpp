/*
 * Fills `ListEvents` line by line: a line either becomes a new event at the end or is joined to
 * the event already there. Both paths leave the text's address, length and capacity behind, so
 * that the next continuation need not measure the text.
 */
#include "library/event_collector.h"

#include "library/lls.h"
#include "library/losses.h"
#include "state/state.h"

#include <cstring>

void EventCollector::take(const EventLine& line, const DayMatch* matches, std::size_t count) {
    if (!line.continuation) {
        known_ = false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (line.continuation ? join_to_last_event(line) : add_new_event(line, matches[i])) {
            ++taken_;
        }
    }
}

void EventCollector::take_made(LLSchain& made, std::size_t count) {
    append_made(made, count);
    taken_ += count;
    // A continuation measures the last event's text anew.
    known_ = false;
}

bool EventCollector::join_to_last_event(const EventLine& line) {
    if (!LLSnodePtr2Last(ListEvents)) {
        return false;
    }
    EventRecord event{};
    LLSnodeDataTo(ListEvents, &event);
    // The address is compared too, so that the remembered sizes are never applied to another
    // event's text.
    if (!known_ || event.text != text_) {
        text_ = event.text;
        length_ = std::strlen(event.text);
        // The text and its ending zero are all that is known to be allocated.
        capacity_ = length_ + 1;
    }
    if (!append_continuation(event.text, length_, capacity_, line)) {
        note_loss(Loss::joined_text);
        return false;
    }
    event.year = line.year;
    event.kind = line.kind;
    // The record was a copy, and the join may have moved its text, so it must be written back.
    LLSnodeDataFrom(ListEvents, &event);
    text_ = event.text;
    // A join before any line of this reading made an event extends the last one.
    known_ = true;
    return true;
}

bool EventCollector::add_new_event(const EventLine& line, const DayMatch& match) {
    char* const copy = event_text(line);
    if (copy == nullptr) {
        note_loss(Loss::event);
        return false;
    }
    if (!append(event_record(line, match, copy, own_file_))) {
        note_loss(Loss::event);
        return false;
    }
    text_ = copy;
    length_ = line.text_length;
    capacity_ = line.text_length + 1;
    known_ = true;
    return true;
}
