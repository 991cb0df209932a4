#include "library/block_chain.h"

#include "library/unused_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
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

// Whether `bytes` go on huge pages: `least` or more (a chain's block fills
// most of one, a large block a good part), and no limit of address space.
// Aligning them costs up to a huge page of address space that is never
// touched: under a limit (RLIMIT_AS, which decides whether the helper threads
// get room) that would count against the events, so there they are placed as
// malloc places them.
bool on_huge_pages(std::size_t bytes, std::size_t least) {
    rlimit limit{};
    return bytes >= least && getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
}

// The huge pages that `room` bytes lie on.
std::size_t spanned(std::size_t room) {
    return (room + huge_page - 1) / huge_page * huge_page;
}

// What to ask of malloc for `room` bytes after a header of `header` bytes, on
// huge pages when `huge`: they then lie wholly inside the allocation.
std::size_t allocation_bytes(std::size_t header, std::size_t room, bool huge) {
    return header + (huge ? huge_page + spanned(room) : room);
}

// Where the room begins in an allocation asked for so: right after the header,
// or at the first huge page after it, which is then marked for huge pages.
unsigned char* room_start(void* allocation, std::size_t header, std::size_t room, bool huge) {
    auto* start = static_cast<unsigned char*>(allocation) + header;
    if (huge) {
        const auto address = reinterpret_cast<std::uintptr_t>(start);
        start += (huge_page - address % huge_page) % huge_page;
        // Only advice: without huge pages to spare the kernel uses small ones.
        madvise(start, spanned(room), MADV_HUGEPAGE);
    }
    return start;
}

// A large block's header: where its allocation begins.
struct alignas(std::max_align_t) LargeBlockHeader {
    void* allocation;
};

} // namespace

bool BlockChain::add_block(std::size_t size, const Growth& growth) {
    const std::size_t room = next_room(latest_ == nullptr ? 0 : latest_->bytes, size, growth);
    const bool huge = on_huge_pages(room, huge_page / 2);
    auto* block = static_cast<Block*>(std::malloc(allocation_bytes(sizeof(Block), room, huge)));
    if (block == nullptr) {
        return false;
    }
    unsigned char* const start = room_start(block, sizeof(Block), room, huge);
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

void BlockChain::adopt(BlockChain& other) {
    if (other.latest_ == nullptr) {
        return;
    }
    if (latest_ == nullptr) {
        latest_ = other.latest_;
        room_ = other.room_;
        room_end_ = other.room_end_;
    } else {
        Block* oldest = other.latest_;
        while (oldest->before != nullptr) {
            oldest = oldest->before;
        }
        oldest->before = latest_->before;
        latest_->before = other.latest_;
    }
    other.latest_ = nullptr;
    other.room_ = nullptr;
    other.room_end_ = nullptr;
}

void* large_block(std::size_t bytes) {
    const bool huge = on_huge_pages(bytes, huge_page / 8);
    constexpr std::size_t header = sizeof(LargeBlockHeader);
    void* const allocation = std::malloc(allocation_bytes(header, bytes, huge));
    if (allocation == nullptr) {
        return nullptr;
    }
    unsigned char* const start = room_start(allocation, header, bytes, huge);
    new (start - header) LargeBlockHeader{allocation};
    return start;
}

void free_large_block(void* block) {
    if (block != nullptr) {
        std::free(reinterpret_cast<LargeBlockHeader*>(block)[-1].allocation);
    }
}
