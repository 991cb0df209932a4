// What the rules of a line (library/line_rules.h, library/rule_lines.h) tell
// of a line that counts, and which of its kinds the switches keep: the types
// both kinds of line share, so that neither rule module needs the other's.
#pragma once

#include "library/event_sink.h"
#include "library/wanted_days.h"

#include <cstddef>

// Which kinds of line the switches keep: a bit for each kind of fixed-column
// line, in the order of the rules' table of them, and the bits of the rule
// lines' kinds (library/rule_lines.h). Read from the switches once a file, on the reader's own
// thread, so that the threads that scan never read them.
using KindsKept = unsigned;

// What a line that counts hands to the sink: the event and the days it counts on.
struct CountedLine {
    EventLine event;
    std::size_t count; // [1, WantedDays::most_days]
    DayMatch matches[WantedDays::most_days];
};
