// The reader of library files as an object: it owns its block, reads each file
// once for any set of wanted days, and hands every line that counts on one of
// them to a sink. `library_file_read` and `library_file_read_queued`
// (library/library.h) are this reader for the selected day, with the sink that
// fills `ListEvents`.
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
#include "library/wanted_days.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sys/types.h>

enum class ReadOutcome {
    read,    // read to its end
    skipped, // not a regular file: passed over silently
    failed,  // could not be opened or read to its end; reported on standard error
};

// How the reader takes bytes from an open file, read(2)'s contract: the bytes
// read, 0 at the end, -1 with errno set. Tests put in calls that fail, shorten or
// interrupt reads.
using ReadCall = std::function<ssize_t(int file, char* buffer, std::size_t size)>;

// How the reader shares the read of a large regular file among threads, each
// scanning the stretches of it that it claims for the lines that count, which
// are then taken in the order of the file, as one pass through it would take
// them.
struct ScanSharing {
    std::size_t smallest_file;    // a smaller file is read in one pass, in bytes
    std::size_t smallest_stretch; // each thread's share is at least this many bytes
    std::size_t threads;          // at most this many; 0: as many as the machine runs at once
};

// The most threads that share one file: beyond them the reads contend for the
// memory bandwidth and gain little.
inline constexpr std::size_t most_scan_threads = 8;
// Measured on the generated library cut to size, against the same run pinned to
// one processor: the threads cost wall time at 5 MB (1.2x) and 7.6 MB (1.07x),
// save 15 % at 10 MB and 35 % at 15 MB, and cost twice the processor time or
// more below 15 MB; a smaller file is read by its own thread alone. A stretch
// of 1 MiB keeps a thread's start-up a small fraction of its work, and more
// threads for it still win wall time at 10 MB.
inline constexpr ScanSharing default_sharing{std::size_t{9} << 20, std::size_t{1} << 20, 0};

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

  private:
    // Takes the lines that may count from the pass started on `pass_`; sets
    // error_.
    void take_pass();
    // How many threads are to share a file of `size` bytes: 0 or 1 when one pass
    // reads it.
    std::size_t stretch_count(std::size_t size) const;

    const WantedDays& days_;
    EventSink& sink_;
    ReadCall read_call_;
    bool own_read_call_;
    ScanSharing sharing_ = default_sharing;
    // One block for every file, sized to the largest file read so far.
    LinePass pass_;
    int error_ = 0;      // errno of the read that failed in the file being read
    unsigned kinds_ = 0; // the kinds of line kept, read from the switches for each file
};
