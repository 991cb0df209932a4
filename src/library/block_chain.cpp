#include "library/block_chain.h"

#include "library/unused_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/resource.h>

namespace {

// A huge page of the processors built for (x86-64, arm64 with 4 KiB pages):
// fresh memory costs a page fault every 4 KiB, 1.3 µs each measured here, while
// a block that lies on huge pages costs one for 2 MiB, which the kernel then
// clears in 30 µs or so.
constexpr std::size_t huge_page = std::size_t{2} << 20;

// A chain that has filled blocks worth a sixteenth of its largest goes on to
// blocks of the largest at once: few chains get that far, and those that do
// are those of many items.
constexpr std::size_t jump_share = 16;

// The room of the next block: twice the latest's, the largest once the chain has
// come far enough, and room for the piece it is made for.
std::size_t next_room(std::size_t latest, std::size_t size, const BlockChain::Growth& growth) {
    const std::size_t doubled = latest == 0 ? growth.first : 2 * latest;
    const std::size_t grown = doubled >= growth.largest / jump_share ? growth.largest : doubled;
    return std::min(std::max(grown, size), growth.largest) / growth.unit * growth.unit;
}

// Whether a block of `room` bytes goes on huge pages: one that fills most of
// one or more (its room is a multiple of its unit, not of a page). Aligning it to them costs
// up to a huge page of address space that is never touched: under a limit of
// address space (RLIMIT_AS, which decides whether the helper threads get room)
// that would count against the events, so there the block is made as any other.
bool on_huge_pages(std::size_t room) {
    rlimit limit{};
    return room >= huge_page / 2 && getrlimit(RLIMIT_AS, &limit) == 0 &&
           limit.rlim_cur == RLIM_INFINITY;
}

unsigned char* align_to_huge_page(unsigned char* bytes) {
    const auto address = reinterpret_cast<std::uintptr_t>(bytes);
    return bytes + ((huge_page - address % huge_page) % huge_page);
}

} // namespace

bool BlockChain::add_block(std::size_t size, const Growth& growth) {
    const std::size_t room = next_room(latest_ == nullptr ? 0 : latest_->bytes, size, growth);
    const bool huge = on_huge_pages(room);
    // The huge pages the room lies on, wholly inside the allocation.
    const std::size_t spanned = (room + huge_page - 1) / huge_page * huge_page;
    const std::size_t bytes = sizeof(Block) + (huge ? huge_page + spanned : room);
    auto* block = static_cast<Block*>(std::malloc(bytes));
    if (block == nullptr) {
        return false;
    }
    auto* start = reinterpret_cast<unsigned char*>(block + 1);
    if (huge) {
        start = align_to_huge_page(start);
        // Only advice: without huge pages to spare the kernel uses small ones.
        madvise(start, spanned, MADV_HUGEPAGE);
    }
    *block = Block{latest_, room, start};
    latest_ = block;
    room_ = start;
    room_end_ = room_ + room;
    mark_unused(room_, room);
    return true;
}

bool BlockChain::extend(const void* end, std::size_t more) {
    if (end != room_ || static_cast<std::size_t>(room_end_ - room_) < more) {
        return false;
    }
    mark_used(room_, more);
    room_ += more;
    return true;
}

void BlockChain::release() {
    while (latest_ != nullptr) {
        Block* const before = latest_->before;
        mark_used(latest_->room, latest_->bytes);
        std::free(latest_);
        latest_ = before;
    }
    room_ = nullptr;
    room_end_ = nullptr;
}
