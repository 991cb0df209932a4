#include "library/losses.h"
#include "state/state.h"

#include <cstdio>
#include <iterator>

namespace {

struct LossKind {
    Loss kind;
    const char* message; // followed by the count
};

constexpr LossKind loss_kinds[] = {
    {Loss::pattern, "error: memory full; patterns not expanded in full: %d\n"},
    {Loss::library_name, "error: memory full; library files not queued: %d\n"},
    {Loss::unread_file, "error: memory full; library files not read: %d\n"},
    {Loss::event, "error: memory full; events of the day not stored: %d\n"},
    {Loss::joined_text, "error: memory full; continuation lines not joined: %d\n"},
    {Loss::note, "error: memory full; events shown without their day or notes: %d\n"},
    {Loss::entry, "error: memory full; entries left out of the JSON report: %d\n"},
};

constexpr std::size_t kind_count = std::size(loss_kinds);
std::int32_t counts[kind_count] = {}; // indexed by Loss

std::size_t index_of(Loss kind) {
    return static_cast<std::size_t>(kind);
}

} // namespace

void note_loss(Loss kind) {
    // Saturates rather than wraps: a count past 2^31 - 1 still reads as large.
    std::int32_t& count = counts[index_of(kind)];
    if (count < INT32_MAX) {
        ++count;
    }
    memory_exhausted = true;
}

std::int32_t losses(Loss kind) {
    return counts[index_of(kind)];
}

void report_losses() {
    for (const LossKind& k : loss_kinds) {
        std::int32_t& count = counts[index_of(k.kind)];
        if (count != 0) {
            std::fprintf(stderr, k.message, count);
            count = 0;
        }
    }
}
