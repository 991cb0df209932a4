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

#include "library/library.h"
#include "library/line_pass.h"
#include "library/wanted_days.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sys/types.h>

// A line of kind "B" or "S" whose date and day-of-week column fit a wanted day.
struct EventLine {
    std::int32_t year; // [-999, 9999], 0 for none
    EventKind kind;
    bool continuation;       // "C" in the day-of-week column
    const char* text;        // the content from column 11; lives during the call only
    std::size_t text_length; // [0, 1013]
    // The same text when it lives in the text store (library/text_store.h)
    // until text_store_release, so that an event may point at it; else null.
    char* kept_text = nullptr;
};

// The text of an event made of `line`, in the text store: the line's kept text,
// else a copy of its text; null when memory runs out.
char* event_text(const EventLine& line);

// Appends a blank and the text of `line` to `text`, whose `length` bytes (its NUL
// not counted) lie in `capacity` bytes of the text store (library/text_store.h),
// growing its room by doubling, so that a long run of continuations costs linear
// time. False, with all three unchanged, when there is no memory for it.
bool append_continuation(char*& text, std::size_t& length, std::size_t& capacity,
                         const EventLine& line);

// A wanted day on which a line counts.
struct DayMatch {
    WantedDays::Index day; // its index in the WantedDays
    bool leap_day_moved;   // the line is dated 29 February, and the day is 1 March
};

// Where the reader puts what it takes.
class EventSink {
  public:
    virtual ~EventSink() = default;
    // Called once for each line that counts on one or more wanted days: `matches`
    // names them, `count` of them (>= 1), in the order the days were added.
    virtual void take(const EventLine& line, const DayMatch* matches, std::size_t count) = 0;
};

// The sink of the report: `ListEvents`. A line makes one event for each day it
// counts on, appended at the end of the list (counted in `events`), whose
// `day_offset` is the day's index in the WantedDays (add the days in order from
// the selected day) and whose `leap_day_moved` is the match's. A continuation
// joins its text, after one blank, to the event of the same day made by the last
// line that made events (in the one-day report: the last event, whatever file or
// kind it came from), which takes the continuation's year and kind; a
// continuation without such an event is dropped. Memory that runs out loses the
// event or the join, counted as a loss.
class EventCollector : public EventSink {
  public:
    void take(const EventLine& line, const DayMatch* matches, std::size_t count) override;
    // The number of events added and continuations joined.
    std::size_t taken() const { return taken_; }

  private:
    bool join_to_event_of_day(const EventLine& line, WantedDays::Index day);
    bool add_new_event(const EventLine& line, const DayMatch& match);

    // What is known of the text of an event made or extended by the reader, so
    // that a run of continuation lines neither measures it again nor copies it
    // for every line: its length and the bytes allocated for it, which grow by
    // doubling. Trusted only while the event still points at that text.
    struct Memo {
        const char* text = nullptr;
        std::size_t length = 0;
        std::size_t capacity = 0;
    };
    // The events of the last line that made events, last first: the one that
    // ends the list is recent_[0].
    Memo recent_[WantedDays::most_days];
    std::size_t recent_count_ = 0;
    std::size_t taken_ = 0;
};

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
// Measured on the generated library cut to size: the threads, their blocks and
// their reads cost as much as they save near 4 MiB (2.6 ms in one pass), save
// 10 to 20 % at 8 MiB and 40 % at 16 MiB; a stretch of 1 MiB keeps a thread's
// start-up a small fraction of its work.
inline constexpr ScanSharing default_sharing{std::size_t{4} << 20, std::size_t{1} << 20, 0};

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
    // Reads the open file of `size` bytes in stretches, scanned at once by
    // `threads` threads (this one among them), whose lines are taken in order.
    void read_in_stretches(int file, std::size_t size, std::size_t threads);
    void take_found_line(char* line, std::size_t length, bool line_feed);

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
