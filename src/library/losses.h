// What the event library lost to a lack of memory, counted by kind and reported
// at one place, one line a kind: a pattern that expands to many thousand names
// says once how many it could not queue, not once for each.
#pragma once

#include <cstdint>

enum class Loss {
    pattern,      // a pattern or folder not expanded, or not in full
    library_name, // a library file name not queued
    unread_file,  // a library file not read, for want of a block to read it in
    event,        // an event of the day not stored
    joined_text,  // a continuation line not joined to its event
    note,         // an event shown without its day or its notes
    entry,        // an entry of the JSON report left out
};

// Counts one loss of `kind`; the report is then incomplete, and
// `memory_exhausted` is set.
void note_loss(Loss kind);
// The losses of `kind` counted since the last report_losses.
std::int32_t losses(Loss kind);
// Writes to standard error one "error: " line for each kind of loss counted
// since the last call, with its count, and counts from zero again.
void report_losses();
