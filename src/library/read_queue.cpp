/*
 * Runs a LibraryReader over each file queued in ListLibraries and lets a collector take what it
 * finds. A single day goes through EventCollector; several days, and the user's own files, go
 * through DaysCollector, whose hand_over comes after the last file.
 */
#include "library/days_collector.h"
#include "library/event_collector.h"
#include "library/library.h"
#include "library/library_reader.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/report_days.h"
#include "state/state.h"

#include <new>

namespace {

// Reads every queued file with `reader`, or only those of the user's own
// libraries when `own_only`; one that fails sets `library_unreadable`.
void read_every_queued(LibraryReader& reader, bool own_only = false) {
    LLSnodeForEach<char*>(ListLibraries, [&reader, own_only](const char* name) {
        if (own_only && library_file_shipped(name)) {
            return;
        }
        // A file that fails does not stop the rest: the flag is set and the walk goes on.
        if (reader.read(name) == ReadOutcome::failed) {
            library_unreadable = true;
        }
    });
}

} // namespace

void library_file_read_queued(const ReportDays& days) {
    if (!days.several()) {
        EventCollector collector;
        LibraryReader reader(days.wanted(), collector);
        read_every_queued(reader);
        return;
    }
    // Running out of memory while collecting skips hand_over and is noted as a lost event, so the
    // exception ends here.
    try {
        DaysCollector collector(days.size());
        LibraryReader reader(days.wanted(), collector);
        read_every_queued(reader);
        collector.hand_over();
    } catch (const std::bad_alloc&) {
        note_loss(Loss::event);
    }
}

void library_file_read_own(const ReportDays& days) {
    try {
        DaysCollector collector(days.size());
        LibraryReader reader(days.wanted(), collector);
        read_every_queued(reader, true);
        collector.hand_over();
    } catch (const std::bad_alloc&) {
        note_loss(Loss::event);
    }
}
