// What the fuzz targets share: the program state a run of tevo starts from, the
// release of what one input leaves behind, and the way an invariant fails.
//
// One process handles many inputs, where tevo handles one run: each input must
// start from the same state and give back everything it took, or the next input
// would be judged against leftovers.
#pragma once

#include "library/library.h"
#include "library/lls.h"
#include "library/text_store.h"
#include "state/selected_day.h"
#include "state/state.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace tevo_fuzz {

// Standard error as it was at start-up: libFuzzer may close the process's own
// (-close_fd_mask=2) to mute the program's messages, and the reason for an abort
// must still be seen.
inline int& report_fd() {
    static int fd = STDERR_FILENO;
    return fd;
}

// A broken invariant ends the process by a signal, which libFuzzer takes for a
// crash and whose input it keeps.
[[noreturn]] inline void fail(const char* what) {
    dprintf(report_fd(), "tevo fuzz: invariant broken: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

// Call from LLVMFuzzerInitialize, before libFuzzer closes anything: the reports
// keep a descriptor of their own, and the program's output goes to /dev/null,
// where printing is still done in full.
inline void start_process() {
    const int copy = dup(STDERR_FILENO);
    if (copy >= 0) {
        report_fd() = copy;
    }
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    check(null >= 0 && dup2(null, STDOUT_FILENO) >= 0, "standard output sent to /dev/null");
    close(null);
    // The report wraps to COLUMNS only on a terminal; a fixed width makes a
    // crash reproduce wherever it is run.
    unsetenv("COLUMNS");
}

// The list store with the driver's two lists.
inline void start_lists() {
    LLSsystemInit(3);
    ListEvents = LLScreate(sizeof(EventRecord));
    ListLibraries = LLScreate(sizeof(char*));
    check(ListEvents != -1 && ListLibraries != -1, "the driver's lists are created");
}

// The driver's state before its arguments: the library's default switches (the
// calendar lines, which the library does not read, off), no mode flag, the
// clock's day (Saturday 14 June 2003).
inline void reset_state() {
    opts = default_library_options;
    mopts = {};
    check(select_day(2003, 6, 14), "the clock's day is selected");
}

// The items of a list; Item must be the list's own record type, since each is
// copied out whole.
template <typename Item> std::int32_t count_items(std::int32_t list) {
    return LLSnodeForEach<Item>(list, [](const Item&) {});
}

// Frees every event text and starts an empty event list, as a new run would see it.
inline void release_events() {
    text_store_release();
    LLSdelete(ListEvents);
    ListEvents = LLScreate(sizeof(EventRecord));
    check(ListEvents != -1, "the event list is created again");
    events = 0;
}

// Frees every queued name and starts an empty queue.
inline void release_queue() {
    LLSnodeForEach<char*>(ListLibraries, [](char* name) { std::free(name); });
    LLSdelete(ListLibraries);
    ListLibraries = LLScreate(sizeof(char*));
    check(ListLibraries != -1, "the queue is created again");
    libraries = 0;
}

} // namespace tevo_fuzz
