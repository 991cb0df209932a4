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

// Reads every queued file with `reader`; one that fails sets `library_unreadable`.
void read_every_queued(LibraryReader& reader) {
    LLSnodeForEach<char*>(ListLibraries, [&reader](const char* name) {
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
    try {
        DaysCollector collector(days.size());
        LibraryReader reader(days.wanted(), collector);
        read_every_queued(reader);
        collector.hand_over();
    } catch (const std::bad_alloc&) {
        note_loss(Loss::event);
    }
}
