// The reader of library files as an object: it owns its block, reads each file
// once for any set of wanted days, and hands every line that counts on one of
// them to a sink. `library_file_read` (library/library.h) is this reader for the
// selected day, with the sink that fills `ListEvents` (EventCollector);
// `library_file_read_queued` is it for the report's days (library/report_days.h).
//
//   const WantedDays days = WantedDays::selected_day();
//   EventCollector collector;                // or a sink of one's own
//   LibraryReader reader(days, collector);
//   reader.read("family.own");               // as often as there are files
//
// The line format is that of library_file_read. Lines are tested against the
// wanted days once each, on their kind letter and their month and day columns,
// before anything else is done with them. A large regular file is scanned by
// several threads (see `ScanSharing`), which also read the lines that count into
// what the sink takes; the sink is called from the reader's own thread alone, in
// the order of the file, as for any other file.
#pragma once

#include "library/event_collector.h"
#include "library/event_sink.h"
#include "library/library.h"
#include "library/line_pass.h"
#include "library/mapped_file.h"
#include "library/shared_scan.h"
#include "library/wanted_days.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sys/types.h>
#include <utility>

enum class ReadOutcome {
    read,    // read to its end
    skipped, // not a regular file: passed over silently
    failed,  // could not be opened or read to its end; reported on standard error
};

// How the reader takes bytes from an open file, read(2)'s contract: the bytes
// read, 0 at the end, -1 with errno set. Tests put in calls that fail, shorten or
// interrupt reads.
using ReadCall = std::function<ssize_t(int file, char* buffer, std::size_t size)>;

class LibraryReader {
  public:
    // `days` and `sink` must outlive the reader.
    LibraryReader(const WantedDays& days, EventSink& sink, ReadCall read_call = nullptr);
    LibraryReader(const LibraryReader&) = delete;
    LibraryReader& operator=(const LibraryReader&) = delete;

    // Reads one file (with the debug trace of library_file_read), handing every
    // line that counts on a wanted day to the sink. A failure is reported, naming
    // the file; what was read before it has been handed on.
    ReadOutcome read(const char* path);

    // How large files are shared among threads; the reader's own read call, not
    // one put in, is needed for it.
    void share_scans(const ScanSharing& sharing) { sharing_ = sharing; }
    // From which size on a file is mapped (library/mapped_file.h) rather than
    // read, and how; the reader's own read call, not one put in, is needed for
    // it, and an address book is always read. A read drops the pages it has
    // passed `drop_step` bytes at a time (0: none).
    void map_files(std::size_t smallest, MapCall call, std::size_t drop_step = mapped_drop_step) {
        smallest_mapped_ = smallest;
        map_call_ = std::move(call);
        drop_step_ = drop_step;
    }

  private:
    // Takes the lines that may count from the pass started on `pass_`; sets
    // error_.
    void take_pass();
    // Whether a file of `size` bytes is to be mapped.
    bool maps(std::size_t size) const;
    // Reads the file mapped as `mapped` in `count` stretches (or one pass).
    void read_mapped_file(int file, const MappedFile& mapped, std::size_t count);
    // How many threads are to share a file of `size` bytes: 0 or 1 when one pass
    // reads it.
    std::size_t stretch_count(std::size_t size) const;

    const WantedDays& days_;
    EventSink& sink_;
    ReadCall read_call_;
    bool own_read_call_;
    ScanSharing sharing_ = default_sharing;
    std::size_t smallest_mapped_ = smallest_mapped_file;
    MapCall map_call_;
    std::size_t drop_step_ = mapped_drop_step;
    // One block for every file, sized to the largest file read so far.
    LinePass pass_;
    int error_ = 0;      // errno of the read that failed in the file being read
    unsigned kinds_ = 0; // the kinds of line kept, read from the switches for each file
};
