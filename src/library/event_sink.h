// What the library reader hands on: a line that counts, the wanted days it
// counts on, and the sink that takes them (library/library_reader.h).
#pragma once

#include "library/library.h"
#include "library/wanted_days.h"

#include <cstddef>
#include <cstdint>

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
    // The years a rule line counts on the day in its own calendar, as
    // EventRecord::own_years. No member has a default: a CountedLine holds room
    // for a match on every wanted day, and is made for every line that may
    // count, so that its room must cost nothing until it is written.
    OwnYears own_years;
};

class LLSchain;

// The event that a line makes on the day of `match`, with `text`, its text in
// the text store: of a library of the user's own when `own_file`.
EventRecord event_record(const EventLine& line, const DayMatch& match, char* text, bool own_file);

// Where the reader puts what it takes.
class EventSink {
  public:
    virtual ~EventSink() = default;
    // Called once for each line that counts on one or more wanted days: `matches`
    // names them, `count` of them (>= 1), in the order the days were added.
    virtual void take(const EventLine& line, const DayMatch* matches, std::size_t count) = 0;
    // Whether the lines to come are of a library of the user's own (EventRecord).
    void from_own_file(bool own) { own_file_ = own; }
    bool own_file() const { return own_file_; }

    // Whether the sink makes of every line that is no continuation, on its one
    // wanted day, the event that event_record makes of it, appended to
    // `ListEvents`: a reader may then make those events itself, ahead of the
    // sink (on threads of its own), and hand them on with take_made.
    virtual bool makes_line_events() const { return false; }
    // Takes the next `count` events waiting in `made`, a chain for `ListEvents`
    // whose texts are the text store's, as if take had been called for each of
    // the lines they were made of.
    virtual void take_made(LLSchain& made, std::size_t count);

  protected:
    // Appends `event` to `ListEvents`, counted in `events`; false when memory
    // ran out. The sort sees the list through its index: asked for once, at the
    // first event, the index grows with the list as the lines are read instead
    // of costing the sort a walk of its own. Without memory for it the sort
    // makes it as it would.
    bool append(const EventRecord& event);
    // Appends the next `count` events waiting in `chain` to `ListEvents`, as
    // `append` would, which cannot fail.
    void append_made(LLSchain& chain, std::size_t count);

    bool own_file_ = true;

  private:
    // Asks for the index of `ListEvents` once it has events.
    void keep_index();

    bool index_kept_ = false;
};
