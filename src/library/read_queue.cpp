#include "library/days_collector.h"
#include "library/event_collector.h"
#include "library/library.h"
#include "library/library_reader.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/report_days.h"
#include "state/state.h"

#include <cstring>
#include <new>

const char* almanac_folder = "";
bool reading_own_file = true;

bool in_folder(const char* path, const char* folder) {
    const std::size_t length = std::strlen(folder);
    if (length == 0 || std::strncmp(path, folder, length) != 0) {
        return false;
    }
    const char* rest = path + length;
    return std::strncmp(rest, "../", 3) != 0 && std::strstr(rest, "/../") == nullptr;
}

namespace {

// Reads every queued file with `reader`; one that fails sets `library_unreadable`.
void read_every_queued(LibraryReader& reader) {
    LLSnodeForEach<char*>(ListLibraries, [&reader](const char* name) {
        reading_own_file = !in_folder(name, almanac_folder);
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
