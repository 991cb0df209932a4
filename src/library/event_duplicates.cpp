#include "library/event_duplicates.h"

#include "library/library.h"
#include "library/lls.h"
#include "library/text.h"
#include "state/state.h"

#include <cstring>

namespace {

// The sort puts the events of one day, year and folded text next to one
// another: a run. Its events of different kinds or texts (that fold alike) are
// kept, up to this many a run; a longer run keeps the rest as they are.
constexpr std::size_t most_kept_in_run = 8;

// Of one run: the same day and year, and texts equal with the letters A to Z
// folded to a to z, as the order folds them (library/event_order.h).
bool same_run(const EventRecord& a, const EventRecord& b) {
    if (a.day_offset != b.day_offset || a.year != b.year) {
        return false;
    }
    const char* x = a.text;
    const char* y = b.text;
    for (; *x != '\0' && ascii_lower(*x) == ascii_lower(*y); ++x, ++y) {
    }
    return ascii_lower(*x) == ascii_lower(*y);
}

bool identical(const EventRecord& a, const EventRecord& b) {
    return a.kind == b.kind && a.year == b.year && a.day_offset == b.day_offset &&
           a.leap_day_moved == b.leap_day_moved && std::strcmp(a.text, b.text) == 0;
}

} // namespace

std::size_t drop_duplicate_events() {
    // The sort has made the list's index, which the store keeps: the records
    // kept move forward through it, in one walk, and the nodes left over at the
    // end go. Without memory for an index every event stays.
    void* const* index = nullptr;
    std::size_t count = 0;
    if (LLSitemsIndex(ListEvents, index, count) != 0) {
        return 0;
    }
    auto record = [index](std::size_t i) -> EventRecord& {
        return *static_cast<EventRecord*>(index[i]);
    };
    std::size_t run[most_kept_in_run]; // the places of the run's events kept
    std::size_t run_count = 0;         // [0, most_kept_in_run]
    std::size_t kept = 0;              // the events kept, at the places [0, kept)
    // The records and their texts lie scattered in memory: each is asked into
    // the cache (__builtin_prefetch) some places ahead, its text a few places
    // after it, so that the walk waits for memory seldom (measured with a
    // million events of one day: the walk takes 40 ms instead of 190 ms).
    constexpr std::size_t record_ahead = 16;
    constexpr std::size_t text_ahead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + record_ahead < count) {
            __builtin_prefetch(index[i + record_ahead]);
        }
        if (i + text_ahead < count) {
            __builtin_prefetch(record(i + text_ahead).text);
        }
        const EventRecord event = record(i);
        if (run_count > 0 && !same_run(record(run[0]), event)) {
            run_count = 0;
        }
        std::size_t match = 0; // [0, run_count]
        while (match < run_count && !identical(record(run[match]), event)) {
            ++match;
        }
        if (match < run_count) {
            record(run[match]).shipped &= event.shipped;
            continue;
        }
        if (run_count < most_kept_in_run) {
            run[run_count++] = kept;
        }
        record(kept++) = event;
    }
    const std::size_t dropped = count - kept;
    for (std::size_t i = 0; i < dropped; ++i) {
        LLSnodePtr2Last(ListEvents);
        LLSnodeDelete(ListEvents);
    }
    events -= static_cast<std::int32_t>(dropped);
    return dropped;
}
