/*
 * Drops repeated events from a sorted sequence, comparing each only with the remembered events of
 * its run.
 */
#include "library/event_duplicates.h"

#include <cstring>

namespace {

// `shipped` is left out, because copies may differ in it; take merges it.
bool identical(const EventRecord& a, const EventRecord& b) {
    return a.kind == b.kind && a.year == b.year && a.day_offset == b.day_offset &&
           a.leap_day_moved == b.leap_day_moved && std::strcmp(a.text, b.text) == 0;
}

} // namespace

void CopyDrop::take(const EventRecord& event, bool same_run, EventRecord* kept,
                    std::size_t& count) {
    if (!same_run) {
        run_count_ = 0;
    }
    std::size_t match = 0; // [0, run_count_]
    while (match < run_count_ && !identical(kept[run_[match]], event)) {
        ++match;
    }
    if (match < run_count_) {
        // Stays shipped only while every copy is.
        kept[run_[match]].shipped &= event.shipped;
        return;
    }
    if (run_count_ < most_kept_in_run) {
        run_[run_count_++] = count;
    }
    kept[count++] = event;
}
