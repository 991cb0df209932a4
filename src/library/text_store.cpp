#include "library/text_store.h"

#include "library/block_chain.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Texts lie packed in a chain of shared blocks, which double from 4 KiB to
// 2 MiB; a text too long for a quarter of the largest lives in a block of its
// own, so that at most a quarter of a shared block is left unused at its end, and
// a long text that keeps growing is reallocated in place. Adopted allocations
// begin with the same header as a block of its own.
struct alignas(std::max_align_t) Block {
    Block* before; // the block made before it in its chain
    std::size_t bytes;
};

constexpr BlockChain::Growth shared_growth{4 * 1024, 2 * 1024 * 1024, 1};
constexpr std::size_t largest_shared_text = shared_growth.largest / 4;

BlockChain shared;        // the shared texts
Block* own = nullptr;     // the latest block of a text of its own
Block* adopted = nullptr; // the latest allocation adopted

char* bytes_of(Block* block) {
    return reinterpret_cast<char*>(block + 1);
}

// A place of `size` bytes; null when memory runs out.
char* take(std::size_t size) {
    if (size > largest_shared_text) {
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (block == nullptr) {
            return nullptr;
        }
        *block = Block{own, size};
        own = block;
        return bytes_of(block);
    }
    return static_cast<char*>(shared.take(size, shared_growth));
}

void free_chain(Block*& latest) {
    while (latest != nullptr) {
        Block* const before = latest->before;
        std::free(latest);
        latest = before;
    }
}

} // namespace

char* text_store_copy(const char* text, std::size_t length) {
    char* const copy = take(length + 1);
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* text_store_grow(char* text, std::size_t length, std::size_t room_now, std::size_t wanted) {
    const std::size_t more = wanted - room_now;
    if (shared.extend(text + room_now, more)) {
        return text;
    }
    if (own != nullptr && text == bytes_of(own) && room_now == own->bytes) {
        auto* const grown = static_cast<Block*>(std::realloc(own, sizeof(Block) + wanted));
        if (grown == nullptr) {
            return nullptr;
        }
        own = grown;
        own->bytes = wanted;
        return bytes_of(own);
    }
    char* const grown = take(wanted);
    if (grown == nullptr) {
        return nullptr;
    }
    std::memcpy(grown, text, length + 1);
    return grown;
}

void text_store_adopt(void* allocation, std::size_t size) {
    static_assert(sizeof(Block) <= text_store_adoption_header, "a block's header fits");
    adopted = new (allocation) Block{adopted, size - sizeof(Block)};
}

void text_store_release() {
    shared.release();
    free_chain(own);
    free_chain(adopted);
}
