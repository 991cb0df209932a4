// The events as an iCalendar feed (RFC 5545), for calendar programs that
// subscribe to one: every event of the days shown as an all-day VEVENT, in a
// VCALENDAR that begins and ends the report.
//
//   BEGIN:VEVENT
//   UID:20030614-8c1f0a9e3b5d7e21@tevo
//   DTSTAMP:20030601T120000Z
//   DTSTART;VALUE=DATE:20030614
//   DTEND;VALUE=DATE:20030615
//   SUMMARY:Otto & Anna Brandauer
//   CATEGORIES:birthday
//   TRANSP:TRANSPARENT
//   END:VEVENT
//
// Lines end in CR LF and are folded at 75 octets. The UID is made of the day
// and of what the event is (its kind, year and text), so that the same event
// keeps it in every feed that shows that day, whichever day the feed starts
// on. DTSTAMP is the time of the newest library file read, so that the same
// libraries make the same feed. iCalendar dates have four digits: a feed
// covers days of the years 1 to 9999.
#pragma once

#include "library/event_writer.h"

#include <cstdint>
#include <ctime>
#include <set>
#include <string>

// The first and last year a feed can show.
inline constexpr std::int32_t ics_first_year = 1;
inline constexpr std::int32_t ics_last_year = 9999;

// `text` as an iCalendar TEXT value: "\", ";" and "," escaped with a backslash,
// a line feed as "\n", every other control character (C0 but the tab, DEL and
// the C1 controls) and each byte that is not valid UTF-8 as U+FFFD.
std::string ics_text(const char* text);

// The content line `line` (no line break in it) folded as RFC 5545 asks: at
// most 75 octets a line, each further line begun with a blank, never inside a
// UTF-8 sequence; every line ended by CR LF.
std::string ics_folded(const std::string& line);

// The UID of the event of `kind`, `year` (0 for none) and `text` on the day
// `year_shown`-`month`-`day`: "YYYYMMDD-<16 hexadecimal digits>@tevo".
std::string ics_uid(std::int32_t year_shown, std::int32_t month, std::int32_t day,
                    std::int32_t kind, std::int32_t year, const char* text);

// The writer of the feed (library/event_writer.h). The settings' `stamp` is the
// DTSTAMP of every event; an event whose UID the feed already holds (the same
// event from a second file) is written once. The events' days must lie in the years
// ics_first_year to ics_last_year.
class IcsWriter final : public EventWriter {
  public:
    explicit IcsWriter(const WriterSettings& settings);
    void begin_report(ReportOutput& out) override;
    void end_report(ReportOutput& out) override;
    void begin_section(const ReportSection&, ReportOutput&) override {}
    // The event's lines are made whole before they are written, so that an
    // event for which memory ran out, or without a day, is left out, counted
    // with the losses, and the feed stays well-formed.
    void write(const EventView& view, const ReportSection& section, ReportOutput& out) override;

  private:
    char stamp_[sizeof "99991231T235959Z"] = {};
    std::set<std::string> uids_;
};
