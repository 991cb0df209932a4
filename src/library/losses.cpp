#include "library/losses.h"
#include "state/state.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

struct LossCount {
    Loss kind;
    const char* message; // followed by the count
    std::int32_t count;  // since the last report, [0, INT32_MAX]
};

// In the order the report writes them: the names, the files, the events, and
// what the report shows of them.
LossCount loss_counts[] = {
    {Loss::pattern, "error: memory full; patterns not expanded in full: %d\n", 0},
    {Loss::library_name, "error: memory full; library files not queued: %d\n", 0},
    {Loss::unread_file, "error: memory full; library files not read: %d\n", 0},
    {Loss::event, "error: memory full; events of the day not stored: %d\n", 0},
    {Loss::joined_text, "error: memory full; continuation lines not joined: %d\n", 0},
    {Loss::note, "error: memory full; events shown without their day or notes: %d\n", 0},
    {Loss::entry, "error: memory full; entries left out of the JSON report: %d\n", 0},
};

LossCount& counted(Loss kind) {
    return *std::find_if(std::begin(loss_counts), std::end(loss_counts),
                         [kind](const LossCount& c) { return c.kind == kind; });
}

} // namespace

void note_loss(Loss kind) {
    // Saturates rather than wraps: a count past 2^31 - 1 still reads as large.
    std::int32_t& count = counted(kind).count;
    if (count < INT32_MAX) {
        ++count;
    }
    memory_exhausted = true;
}

std::int32_t losses(Loss kind) {
    return counted(kind).count;
}

void report_losses() {
    for (LossCount& c : loss_counts) {
        if (c.count != 0) {
            std::fprintf(stderr, c.message, c.count);
            c.count = 0;
        }
    }
}
