// The input is a library file. It is read as tevo reads a queued file, for a
// day that takes a plain line (Saturday 14 June 2003) and for one that also takes
// the lines of 29 February (Saturday 1 March 2003), then sorted and printed in
// both output modes, so that every byte of it reaches the reader, the sort, the
// word wrap and the HTML escapes. Last it is read once for a week of days across
// the end of February, which must give each day what a reading for that day
// alone gives. A reading that shares the file's scan among threads, and one
// of the file mapped into memory, must hand on the same lines, in the same
// order, as one pass of reads.
#include "fuzz_support.h"

#include "library/event_notes.h"
#include "library/library.h"
#include "library/library_reader.h"
#include "library/lls.h"
#include "library/report_days.h"
#include "state/selected_day.h"
#include "state/state.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

using tevo_fuzz::check;

namespace {

// The file lives in memory and is named through /proc, so that a crashed run
// leaves nothing behind and the reader still opens it by name, as it would any
// queued file.
int library_file = -1;
std::string library_path;

void write_library(const std::uint8_t* data, std::size_t size) {
    check(ftruncate(library_file, 0) == 0, "the library file is emptied");
    std::size_t written = 0;
    while (written < size) {
        const ssize_t got =
            pwrite(library_file, data + written, size - written, static_cast<off_t>(written));
        check(got > 0, "the library file is written");
        written += static_cast<std::size_t>(got);
    }
}

std::vector<EventRecord> event_list() {
    std::vector<EventRecord> records;
    LLSnodeForEach<EventRecord>(ListEvents,
                                [&records](const EventRecord& r) { records.push_back(r); });
    return records;
}

// What the reader promises of the list it fills: one record per event counted,
// each of a section that is on (a rule line's reminder among them) and with a
// year a four-column field can hold.
void check_events_read() {
    const std::int32_t state = LLScheck(ListEvents);
    check(state == LLS_CHECK_OK || state == LLS_CHECK_EMPTY, "the event list is consistent");
    check(tevo_fuzz::count_items<EventRecord>(ListEvents) == events,
          "one record for every event counted");
    check(!memory_exhausted, "no memory lost");
    for (const EventRecord& record : event_list()) {
        check(record.kind == event_anniversary || record.kind == event_birthday ||
                  record.kind == event_reminder,
              "kind of a line letter");
        check(record.year >= -999 && record.year <= 9999, "year of a four-column field");
        check(record.text != nullptr, "a text");
    }
}

// The sort keeps every record, orders them by year and folded text, and puts
// records of equal year and text in the reverse of their reading order.
void check_sort(const std::vector<EventRecord>& read) {
    const std::vector<EventRecord> sorted = event_list();
    check(sorted.size() == read.size(), "the sort keeps every record");
    std::unordered_map<const char*, std::size_t> reading_position;
    for (std::size_t i = 0; i < read.size(); ++i) {
        check(reading_position.emplace(read[i].text, i).second, "a text belongs to one record");
    }
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const auto found = reading_position.find(sorted[i].text);
        check(found != reading_position.end(), "the sort invents no record");
        check(read[found->second].year == sorted[i].year &&
                  read[found->second].kind == sorted[i].kind,
              "a record moves whole");
        if (i == 0) {
            continue;
        }
        const EventRecord& before = sorted[i - 1];
        const EventRecord& after = sorted[i];
        check(events_compare(&before, &after) == 0, "no record sorts before its predecessor");
        if (CompareResult == 0) {
            check(reading_position[before.text] > reading_position[after.text],
                  "equal records in the reverse of their reading order");
        }
    }
}

void read_sort_and_show(std::int32_t year, std::int32_t month, std::int32_t day) {
    check(select_day(year, month, day), "the day is selected");
    library_file_read(library_path.c_str());
    check_events_read();
    // A second reading of the same file, as when it is queued twice, finds the
    // same events again; a continuation line at its start now has an event to
    // join, which changes texts but not the count.
    const std::int32_t first_reading = events;
    library_file_read(library_path.c_str());
    check_events_read();
    check(events == 2 * first_reading, "a file read twice gives its events twice");

    if (events != 0) {
        const std::vector<EventRecord> read = event_list();
        check(library_sort(ReportDays::selected()) == 1, "the sort orders the list");
        check_sort(read);
        for (const std::int32_t html : {0, 1}) {
            mopts.html = html;
            library_show(ReportDays::selected(), event_birthday);
            library_show(ReportDays::selected(), event_anniversary);
        }
        mopts.html = 0;
    }
    tevo_fuzz::release_events();
}

struct Event {
    std::int32_t year;
    std::int32_t kind;
    std::string text;
    bool operator==(const Event&) const = default;
};

// The events of the list of `day_offset` `day`, in list order.
std::vector<Event> events_of_day(std::int32_t day) {
    std::vector<Event> found;
    for (const EventRecord& r : event_list()) {
        if (r.day_offset == day) {
            found.push_back({r.year, r.kind, r.text});
        }
    }
    return found;
}

void check_days_ahead() {
    // 26 February 2003 and the six days after it, 1 March among them.
    constexpr std::int32_t ahead = 6;
    library_file_queue(library_path.c_str());
    check(select_day(2003, 2, 26), "the first day is selected");
    mopts.days_ahead = ahead;
    const ReportDays days = ReportDays::selected();
    library_file_read_queued(ReportDays::selected());
    check_events_read();
    std::vector<std::vector<Event>> together;
    for (std::int32_t offset = 0; offset <= ahead; ++offset) {
        together.push_back(events_of_day(offset));
    }
    check(
        static_cast<std::size_t>(events) ==
            [&together] {
                std::size_t all = 0;
                for (const auto& day : together) {
                    all += day.size();
                }
                return all;
            }(),
        "every event falls on a day of the week");
    tevo_fuzz::release_events();
    mopts.days_ahead = 0;
    for (std::int32_t offset = 0; offset <= ahead; ++offset) {
        const EventDay& day = days[static_cast<std::size_t>(offset)];
        check(select_day(day.year, day.month, day.day), "a day of the week is selected");
        library_file_read_queued(ReportDays::selected());
        check(events_of_day(0) == together[static_cast<std::size_t>(offset)],
              "a day of several has the events of its own reading");
        tevo_fuzz::release_events();
    }
    tevo_fuzz::release_queue();
}

// Each call a sink is handed, written out.
class HandedLines : public EventSink {
  public:
    void take(const EventLine& line, const DayMatch* matches, std::size_t count) override {
        std::string call = std::to_string(line.year) + (line.continuation ? "C" : " ") +
                           std::to_string(line.kind) + std::string(line.text, line.text_length);
        for (std::size_t i = 0; i < count; ++i) {
            call += ":" + std::to_string(matches[i].day) + (matches[i].leap_day_moved ? "m" : "");
        }
        calls.push_back(std::move(call));
    }
    std::vector<std::string> calls;
};

// The calls of a reading for a week across the end of February with the scan
// shared by up to `threads` threads, however small the file (1: one pass), the
// file mapped into memory when `mapped`, however small, else read.
std::vector<std::string> handed_on(std::size_t threads, bool mapped = false) {
    WantedDays days;
    for (std::int32_t day = 25; day <= 28; ++day) {
        days.add({2003, 2, day, (day - 23) % 7});
    }
    for (std::int32_t day = 1; day <= 3; ++day) {
        days.add({2003, 3, day, (day + 5) % 7});
    }
    HandedLines sink;
    LibraryReader reader(days, sink);
    reader.share_scans({0, 1, threads});
    reader.map_files(mapped ? 1 : SIZE_MAX, system_map);
    check(reader.read(library_path.c_str()) == ReadOutcome::read, "the library file is read");
    return sink.calls;
}

// From two threads to the most, as the sizes of the inputs fall; and the file
// mapped, read in one pass and shared.
void check_shared_scan(std::size_t size) {
    const std::size_t threads = 2 + size % (most_scan_threads - 1);
    const std::vector<std::string> one_pass = handed_on(1);
    check(handed_on(threads) == one_pass, "a shared scan hands on what one pass does");
    check(handed_on(1, true) == one_pass, "a mapped file hands on what its reads do");
    check(handed_on(threads, true) == one_pass,
          "a shared scan of a mapped file hands on what one pass of reads does");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tevo_fuzz::start_process();
    tevo_fuzz::start_lists();
    library_file = memfd_create("tevo-fuzz-library", MFD_CLOEXEC);
    check(library_file >= 0, "an in-memory library file");
    library_path = "/proc/self/fd/" + std::to_string(library_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tevo_fuzz::reset_state();
    write_library(data, size);
    read_sort_and_show(2003, 6, 14);
    read_sort_and_show(2003, 3, 1);
    check_days_ahead();
    check_shared_scan(size);
    return 0;
}
