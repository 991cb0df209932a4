#include "library/block_chain.h"

#include "library/unused_memory.h"

#include <algorithm>
#include <cstdlib>

bool BlockChain::add_block(std::size_t size, const Growth& growth) {
    const std::size_t grown = latest_ == nullptr ? growth.first : 2 * latest_->bytes;
    const std::size_t room =
        std::min(std::max(grown, size), growth.largest) / growth.unit * growth.unit;
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + room));
    if (block == nullptr) {
        return false;
    }
    *block = Block{latest_, room};
    latest_ = block;
    room_ = reinterpret_cast<unsigned char*>(block + 1);
    room_end_ = room_ + room;
    mark_unused(room_, room);
    return true;
}

void* BlockChain::take(std::size_t size, const Growth& growth) {
    if (static_cast<std::size_t>(room_end_ - room_) < size && !add_block(size, growth)) {
        return nullptr;
    }
    unsigned char* const place = room_;
    mark_used(place, size);
    room_ += size;
    return place;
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
        mark_used(latest_ + 1, latest_->bytes);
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
