// Memory handed out in pieces from a chain of blocks and freed all at once: the
// stores of the library (the list store's nodes, the text store's texts) take
// their items from one, so that an item costs no allocation of its own. The room
// of a block not yet handed out is marked unused (library/unused_memory.h), so
// that a stray access to it is caught as an access to freed memory would be.
#pragma once

#include "library/unused_memory.h"

#include <cstddef>

class BlockChain {
  public:
    // How the blocks grow: the first has `first` bytes of room, each later one
    // twice the room of the one before, at most `largest`, and `largest` once
    // the doubled room reaches a sixteenth of it; a block has room for the piece
    // it is made for, and its room is a multiple of `unit` bytes. A block of
    // 1 MiB or more lies on huge pages where the system has them to spare and
    // the address space is not limited, so that its memory costs few faults.
    struct Growth {
        std::size_t first;
        std::size_t largest;
        std::size_t unit;
    };

    // A place of `size` bytes (at most growth.largest, a multiple of its unit)
    // from the latest block, or from a new one when it lacks the room; null when
    // memory runs out.
    // In the header, since every event takes its node and its text here.
    void* take(std::size_t size, const Growth& growth) {
        if (static_cast<std::size_t>(room_end_ - room_) < size && !add_block(size, growth)) {
            return nullptr;
        }
        unsigned char* const place = room_;
        mark_used(place, size);
        room_ += size;
        return place;
    }
    // Hands out the `more` bytes right after `end` when the latest piece ends
    // there and its block has the room; false, changing nothing, otherwise.
    bool extend(const void* end, std::size_t more);
    // Frees every block: every piece is gone.
    void release();
    // Takes every block of `other`, whose pieces then live until this chain is
    // released; `other` is left empty. The latest block stays the one the next
    // piece comes from, or, when this chain has none, becomes `other`'s latest.
    // Allocates nothing, so that it cannot fail.
    void adopt(BlockChain& other);

  private:
    struct alignas(std::max_align_t) Block {
        Block* before; // the block made before it
        std::size_t bytes;
        unsigned char* room; // where its room begins
    };
    bool add_block(std::size_t size, const Growth& growth);

    Block* latest_ = nullptr;
    unsigned char* room_ = nullptr;     // where the latest block's free room begins
    unsigned char* room_end_ = nullptr; // and ends
};

// A block of `bytes` for memory used once and freed by its owner with
// free_large_block (a sort's scratch): on huge pages, as a chain's largest
// blocks, when it is 256 KiB or more and the address space is not limited;
// else as malloc gives it. Its bytes are not cleared. Null when memory runs out.
void* large_block(std::size_t bytes);
void free_large_block(void* block);
struct LargeBlockDeleter {
    void operator()(void* block) const { free_large_block(block); }
};
