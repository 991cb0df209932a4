// The event list's records seen through the list's index, and the threads that
// share the sort or the report of them.
#pragma once

#include "library/helper_threads.h"
#include "library/library.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// What a shared sort or report keeps of an event at once, at most: its group,
// its key and a spare one, the further words of its text, whether it equals
// the one before it and its copy (4, 16, 16, 16, 1 and 24 bytes), or the line
// it is formatted to (64 bytes or so), which the helpers make ahead of the
// thread that writes them.
inline constexpr std::size_t shared_event_bytes = 80;

// The threads that share a sort or a report of `count` events: one for a short
// list, and one under a limit of address space that leaves too little room for
// what the threads keep at once, as a run on one processor keeps no less; else
// as many as the settings and the events allow.
inline std::size_t report_threads(std::size_t count, const ReportSharing& sharing) {
    if (count < sharing.smallest_list || count * shared_event_bytes > address_space_left() / 2) {
        return 1;
    }
    return std::min({threads_asked(sharing.threads), most_report_threads,
                     count / std::max<std::size_t>(sharing.smallest_range, 1)});
}

// The list's records seen through their addresses (LLSitemsIndex), in list
// order.
class ListItems {
  public:
    ListItems(void* const* addresses, std::size_t count) : addresses_(addresses), count_(count) {}
    std::size_t size() const { return count_; }
    const EventRecord& operator[](std::size_t i) const {
        return *static_cast<const EventRecord*>(addresses_[i]);
    }
    // Asks the place that holds the address of record i into the cache.
    void prefetch_address(std::size_t i) const { __builtin_prefetch(addresses_ + i); }
    void write(std::size_t i, const EventRecord& record) const {
        std::memcpy(addresses_[i], &record, sizeof record);
    }

  private:
    void* const* addresses_;
    std::size_t count_;
};
