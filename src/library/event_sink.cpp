/*
 * Turns counted lines into event records and appends them to the global ListEvents. Both append
 * paths raise the global count `events` only once the list has taken the records, then call
 * keep_index, so the list is never empty when its index is asked for.
 */
#include "library/event_sink.h"

#include "library/lls.h"
#include "library/text_store.h"
#include "state/state.h"

#include <algorithm>
#include <cstring>

bool append_continuation(char*& text, std::size_t& length, std::size_t& capacity,
                         const EventLine& line) {
    // One byte for the blank, one for the NUL: 5 bytes plus 3 need 10, and the new length is 9.
    const std::size_t bytes = length + line.text_length + 2;
    if (bytes > capacity) {
        const std::size_t grown_capacity = std::max(bytes, 2 * capacity);
        char* const grown = text_store_grow(text, length, capacity, grown_capacity);
        if (grown == nullptr) {
            return false;
        }
        text = grown;
        capacity = grown_capacity;
    }
    text[length] = ' ';
    // The extra byte copied is the line's own NUL, which ends the joined text.
    std::memcpy(text + length + 1, line.text, line.text_length + 1);
    length = bytes - 1;
    return true;
}

char* event_text(const EventLine& line) {
    return line.kept_text != nullptr ? line.kept_text
                                     : text_store_copy(line.text, line.text_length);
}

EventRecord event_record(const EventLine& line, const DayMatch& match, char* text, bool own_file) {
    EventRecord record{line.year, line.kind, text};
    record.day_offset = match.day;
    record.leap_day_moved = match.leap_day_moved;
    record.own_years = match.own_years;
    record.shipped = !own_file;
    return record;
}

void EventSink::take_made(LLSchain&, std::size_t) {}

bool EventSink::append(const EventRecord& event) {
    if (LLSnodeAppendFrom(ListEvents, &event) != 0) {
        return false;
    }
    ++events;
    keep_index();
    return true;
}

void EventSink::append_made(LLSchain& chain, std::size_t count) {
    LLSchainAppend(ListEvents, chain, count);
    events += static_cast<std::int32_t>(count);
    keep_index();
}

void EventSink::keep_index() {
    // A failed request leaves the flag false, so the next append asks again.
    if (!index_kept_) {
        void* const* index = nullptr;
        std::size_t count = 0;
        index_kept_ = LLSitemsIndex(ListEvents, index, count) == 0;
    }
}
