// Memory handed out in pieces from a chain of blocks and freed all at once: the
// stores of the library (the list store's nodes, the text store's texts) take
// their items from one, so that an item costs no allocation of its own. The room
// of a block not yet handed out is marked unused (library/unused_memory.h), so
// that a stray access to it is caught as an access to freed memory would be.
#pragma once

#include <cstddef>

class BlockChain {
  public:
    // How the blocks grow: the first has `first` bytes of room, each later one
    // twice the room of the one before, at most `largest`; a block has room for
    // the piece it is made for, and its room is a multiple of `unit` bytes.
    struct Growth {
        std::size_t first;
        std::size_t largest;
        std::size_t unit;
    };

    // A place of `size` bytes (at most growth.largest, a multiple of its unit)
    // from the latest block, or from a new one when it lacks the room; null when
    // memory runs out.
    void* take(std::size_t size, const Growth& growth);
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
    };
    bool add_block(std::size_t size, const Growth& growth);

    Block* latest_ = nullptr;
    unsigned char* room_ = nullptr;     // where the latest block's free room begins
    unsigned char* room_end_ = nullptr; // and ends
};
