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
// before anything else is done with them.
#pragma once

#include "library/library.h"
#include "library/wanted_days.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sys/types.h>

// The largest block the reader reads at a time, in bytes: 128 KiB stay in the
// processor's second-level cache, where the kernel's copy into the block and the
// search through it then find them (the 51 MB library of the benchmark reads
// about 8 % faster than with 1 MiB). A build may shrink it (down to
// `smallest_read_block`) so that tests and fuzzers reach its ends with small
// inputs.
#ifndef TEVO_READ_BLOCK
#define TEVO_READ_BLOCK 131072
#endif
inline constexpr std::size_t read_block_size = TEVO_READ_BLOCK;
// Holds the longest piece of a line that is kept (1023 bytes), the carriage
// return and line feed after it, and room to read on.
inline constexpr std::size_t smallest_read_block = 2048;
static_assert(read_block_size >= smallest_read_block, "TEVO_READ_BLOCK is too small");

// A line of kind "B" or "S" whose date and day-of-week column fit a wanted day.
struct EventLine {
    std::int32_t year; // [-999, 9999], 0 for none
    EventKind kind;
    bool continuation;       // "C" in the day-of-week column
    const char* text;        // the content from column 11; lives during the call only
    std::size_t text_length; // [0, 1013]
};

// Appends a blank and the text of `line` to `text`, whose `length` bytes (its NUL
// not counted) lie in `capacity` allocated bytes, growing the allocation by
// doubling, so that a long run of continuations costs linear time. False, with
// all three unchanged, when there is no memory for it.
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

class LibraryReader {
  public:
    // `days` and `sink` must outlive the reader.
    LibraryReader(const WantedDays& days, EventSink& sink, ReadCall read_call = nullptr);
    ~LibraryReader();
    LibraryReader(const LibraryReader&) = delete;
    LibraryReader& operator=(const LibraryReader&) = delete;

    // Reads one file (with the debug trace of library_file_read), handing every
    // line that counts on a wanted day to the sink. A failure is reported, naming
    // the file; what was read before it has been handed on.
    ReadOutcome read(const char* path);

  private:
    // Lines as the file holds them, in the block: either whole lines, each ended
    // by its line feed, from `begin` to `end` (just past the last line feed), or
    // one line without a line feed (the last line of a file without one, or the
    // kept piece of an over-long line).
    struct LineRun {
        char* begin;
        char* end;
        bool line_feeds;
    };

    bool reserve_block(std::size_t file_size);
    void start_file(int file);
    // The next run of lines of the file: false at its end, or after a read error
    // (`error_` then holds errno). Of a line that outgrows a piece only the first
    // piece comes, and the rest of it, up to its line feed, is skipped.
    bool next_lines(LineRun& run);
    // Reads on after the unfinished line at begin_; false at the end or on error.
    bool read_more();
    void take_lines(char* begin, char* end);
    void take_line(char* line, std::size_t length, bool line_feed);
    void take_found_line(char* line, std::size_t length, bool line_feed);
    void take_piece(char* piece, std::size_t length, bool line_feed);

    const WantedDays& days_;
    EventSink& sink_;
    ReadCall read_call_;
    // One block for every file, sized to the largest file read so far, up to
    // `read_block_size`, with a margin after it for the loads of whole chunks at
    // the end of what was read.
    char* block_ = nullptr;
    std::size_t block_capacity_ = 0;

    // The file being read.
    int file_ = -1;
    char* begin_ = nullptr;  // where the lines not yet handed out begin
    char* filled_ = nullptr; // the end of what was read into the block
    bool skipping_ = false;  // within the rest of an over-long line
    bool at_end_ = false;    // the file has been read to its end
    int error_ = 0;
};
