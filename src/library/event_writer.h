// The writers of the report's formats. A format is a class of its own file that
// derives from EventWriter and writes the report's frame, the sections and the
// view of each event (library/event_view.h) to the report's output
// (library/report_output.h), reading nothing else: no switch, no program state.
// A new format is such a class and a row of the format table (report_formats.cpp).
//
// A report is written as
//   begin_report
//   for each section shown (report_sections.h) that has events:
//       begin_section, write for each of its events in the report's order, end_section
//   end_report
// on the calling thread, but for the events of a writer that `shares`, which are
// written, range by range, on several threads into bytes of their own.
#pragma once

#include "library/event_view.h"
#include "library/library.h"
#include "library/report_days.h"
#include "library/report_output.h"
#include "library/report_sections.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

// What a format's writer is made with, for the formats that take it.
struct WriterSettings {
    // Plain text: section titles in bold and the user's own events marked, with
    // the terminal's attributes (`mopts.color`).
    bool terminal_attributes = false;
    // JSON: the name of the list of events.
    const char* json_list = "events";
    // HTML: the user's own events marked with a star.
    bool mark_own = false;
    // iCalendar: the DTSTAMP of every event, the newest library file's time.
    std::time_t stamp = 0;
};

class EventWriter {
  public:
    virtual ~EventWriter() = default;

    // Whether the views want their day labels and notes made as text.
    virtual bool text_notes() const { return true; }
    // Before the first section and after the last, even when no section has
    // events; nothing by default.
    virtual void begin_report(ReportOutput&) {}
    virtual void end_report(ReportOutput&) {}
    // Before a section's first event and after its last; a section without
    // events is not written at all.
    virtual void begin_section(const ReportSection& section, ReportOutput& out) = 0;
    virtual void end_section(const ReportSection&, ReportOutput&) {}
    // One event of `section`, a line feed and all. It may count a loss
    // (library/losses.h) for what memory ran out making.
    virtual void write(const EventView& view, const ReportSection& section, ReportOutput& out) = 0;

    // Whether write_shared is there: the events of a long report are then
    // written on several threads at once, each range of them into bytes of its
    // own, and written out in order with what the calling thread writes.
    virtual bool shares() const { return false; }
    // write, on any thread, into a range's bytes: it must touch nothing but
    // `out`, and throws std::bad_alloc when memory runs out (the range is then
    // written again with write, on the calling thread).
    virtual void write_shared(const EventView&, const ReportSection&, RangeBytes&) const {}
};

// Writes the sections of `kinds[0, count)` (count in [0, most_report_sections],
// each kind one of a section of report_sections.h, none twice) in that order
// with `writer`, each event with its day of `days`. Counts what memory ran out
// for as losses; never throws.
void write_report(const ReportDays& days, const std::int32_t* kinds, std::size_t count,
                  EventWriter& writer, const ReportSharing& sharing);
