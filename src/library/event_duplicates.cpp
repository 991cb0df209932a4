#include "library/event_duplicates.h"

#include "library/event_order.h"
#include "library/library.h"
#include "library/lls.h"
#include "state/state.h"

#include <cstring>

namespace {

// The sort puts the events of one day, year and folded text next to one
// another: a run. Its events of different kinds or texts (that fold alike) are
// kept, up to this many a run; a longer run keeps the rest as they are.
constexpr std::size_t most_kept_in_run = 8;

bool same_run(const EventRecord& a, const EventRecord& b) {
    return a.day_offset == b.day_offset && event_order(a, b) == 0;
}

// Marks the event `back` nodes before the current one as the user's own; the
// current node stays.
void mark_own_before(std::size_t back) {
    for (std::size_t i = 0; i < back; ++i) {
        LLSnodePtr2Prev(ListEvents);
    }
    EventRecord event{};
    LLSnodeDataTo(ListEvents, &event);
    event.shipped = false;
    LLSnodeDataFrom(ListEvents, &event);
    for (std::size_t i = 0; i < back; ++i) {
        LLSnodePtr2Next(ListEvents);
    }
}

bool identical(const EventRecord& a, const EventRecord& b) {
    return a.kind == b.kind && a.year == b.year && a.day_offset == b.day_offset &&
           a.leap_day_moved == b.leap_day_moved && std::strcmp(a.text, b.text) == 0;
}

} // namespace

std::size_t drop_duplicate_events() {
    if (!LLSnodePtr2First(ListEvents)) {
        return 0;
    }
    struct Kept {
        EventRecord event;
        std::size_t place; // in the list
    };
    Kept kept[most_kept_in_run]; // the run's events kept so far
    std::size_t kept_count = 0;  // [0, most_kept_in_run]
    std::size_t place = 0;       // of the current node
    std::size_t dropped = 0;
    for (;;) {
        EventRecord event{};
        LLSnodeDataTo(ListEvents, &event);
        if (kept_count > 0 && !same_run(kept[0].event, event)) {
            kept_count = 0;
        }
        std::size_t match = 0; // [0, kept_count]
        while (match < kept_count && !identical(kept[match].event, event)) {
            ++match;
        }
        if (match == kept_count) {
            if (kept_count < most_kept_in_run) {
                kept[kept_count++] = {event, place};
            }
            if (!LLSnodePtr2Next(ListEvents)) {
                break;
            }
            ++place;
            continue;
        }
        if (!event.shipped && kept[match].event.shipped) {
            kept[match].event.shipped = false;
            mark_own_before(place - kept[match].place);
        }
        // The node after the dropped one takes its place.
        const bool last = !LLSnodePtr2Next(ListEvents);
        if (!last) {
            LLSnodePtr2Prev(ListEvents);
        }
        LLSnodeDelete(ListEvents);
        --events;
        ++dropped;
        if (last) {
            break;
        }
    }
    return dropped;
}
