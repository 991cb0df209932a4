#include "library/text_store.h"

#include "library/unused_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A block: its header, then texts. Blocks of shared texts double in size from
// the first to the largest; a text too long for a quarter of the largest lives in
// a block of its own, so that at most a quarter of a shared block is left unused
// at its end, and a long text that keeps growing is reallocated in place.
struct alignas(std::max_align_t) Block {
    Block* before; // the block made before it in its chain
    std::size_t bytes;
};

constexpr std::size_t first_block = 4 * 1024;
constexpr std::size_t largest_block = 1024 * 1024;
constexpr std::size_t largest_shared_text = largest_block / 4;

Block* shared = nullptr;  // the latest block of shared texts
char* room = nullptr;     // where its free room begins
char* room_end = nullptr; // and ends
Block* own = nullptr;     // the latest block of a text of its own
Block* adopted = nullptr; // the latest allocation adopted
// The free room of the shared blocks is marked unused, so that a read past the
// end of the latest text is caught.

char* bytes_of(Block* block) {
    return reinterpret_cast<char*>(block + 1);
}

Block* new_block(std::size_t bytes, Block* before) {
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + bytes));
    if (block != nullptr) {
        *block = Block{before, bytes};
    }
    return block;
}

// A new latest shared block with room for at least `size` bytes; false when
// memory runs out.
bool new_shared_block(std::size_t size) {
    const std::size_t grown = shared == nullptr ? first_block : 2 * shared->bytes;
    Block* const block = new_block(std::min(std::max(grown, size), largest_block), shared);
    if (block == nullptr) {
        return false;
    }
    shared = block;
    room = bytes_of(block);
    room_end = room + block->bytes;
    mark_unused(room, block->bytes);
    return true;
}

// A place of `size` bytes; null when memory runs out.
char* take(std::size_t size) {
    if (size > largest_shared_text) {
        Block* const block = new_block(size, own);
        if (block == nullptr) {
            return nullptr;
        }
        own = block;
        return bytes_of(block);
    }
    if (static_cast<std::size_t>(room_end - room) < size && !new_shared_block(size)) {
        return nullptr;
    }
    char* const place = room;
    mark_used(place, size);
    room += size;
    return place;
}

void free_chain(Block*& latest) {
    while (latest != nullptr) {
        Block* const before = latest->before;
        mark_used(bytes_of(latest), latest->bytes);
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
    if (text + room_now == room && static_cast<std::size_t>(room_end - room) >= more) {
        mark_used(room, more);
        room += more;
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
    free_chain(shared);
    free_chain(own);
    free_chain(adopted);
    room = nullptr;
    room_end = nullptr;
}
