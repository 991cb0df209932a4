// Rule lines in library files (`=K WHEN: TEXT`, rules/rule_grammar.h): the test
// of one against the wanted days, and the warnings for those that cannot be
// read. A rule line is read in full wherever it stands, since its date can only
// be known by reading it; the dates of the wanted days in the calendars rules
// name are kept for each thread that reads, so that each day is converted once
// per calendar for all the rule lines of a run.
#pragma once

#include "library/counted_line.h"
#include "library/event_sink.h"
#include "library/wanted_days.h"

#include <cstddef>
#include <functional>
#include <string>

// The bits of KindsKept beyond those of the fixed-column lines: the rule kinds
// B, S and R, each kept with the switch of its section.
inline constexpr unsigned rule_birthdays_kept = 1u << 2;
inline constexpr unsigned rule_anniversaries_kept = 1u << 3;
inline constexpr unsigned rule_reminders_kept = 1u << 4;
KindsKept rule_kinds_kept();

// Whether the rule line `content` (`length` bytes, from its '=' to the end of
// its content) counts on a wanted day, filling `counted` when it does: the text,
// the Gregorian year of its date (0 without one, or one outside [-999, 9999]),
// its kind, and for each day the years in the rule's own calendar. A line that
// cannot be read counts nowhere and is noted (rule_lines_unread); one that runs
// out of memory is counted (rule_events_lost). Safe on any thread; throws
// nothing.
bool count_rule_line(const WantedDays& days, KindsKept kinds, const char* content,
                     std::size_t length, CountedLine& counted);

// How many events of rule lines that count were lost since the last call (and
// forgets them): memory ran out while their days were tested, on whichever
// thread; the reader counts them with the losses.
std::int32_t rule_events_lost();

// Whether a rule line that cannot be read was met since the last call (and
// forgets it): the reader's cue to look for them and warn.
bool rule_lines_unread();

// Forgets the dates kept for the wanted days: a new reading may want other days,
// or other local days for the sky (TZ). Called before a reading starts, while no
// other thread reads.
void forget_rule_days();

// Calls each(line number, what was not understood) for every rule line of the
// open `file` that cannot be read, in the order of the file. Lines as the reader
// takes them: the first 1023 bytes, to the first carriage return or NUL. Reads
// the file with pread from its start, leaving its offset alone; throws
// std::bad_alloc when memory runs out.
using UnreadRuleLine = std::function<void(std::size_t number, const std::string& message)>;
void for_each_unread_rule_line(int file, const UnreadRuleLine& each);

// Writes one warning on standard error for each rule line of the open `file`
// that cannot be read (for_each_unread_rule_line), naming `path`, its line
// number and what was not understood, once a run for each file however often it
// is read: "warning: family.own:12: rule line passed over: `fooday` is not a
// weekday". Without memory for the search the lines are passed over unnamed.
void warn_unread_rule_lines(int file, const char* path);
