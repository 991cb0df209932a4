#include "library/block_chain.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Pieces taken across many blocks, whose room is rounded down to the unit,
// keep what was written into them until the chain is released.
TEST(BlockChain, PiecesKeepTheirBytesAcrossBlocks) {
    constexpr BlockChain::Growth growth{48, 256, 24};
    BlockChain chain;
    std::vector<char*> pieces;
    for (int i = 0; i < 200; ++i) {
        auto* piece = static_cast<char*>(chain.take(growth.unit, growth));
        ASSERT_NE(piece, nullptr);
        std::memset(piece, 'a' + i % 26, growth.unit);
        pieces.push_back(piece);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(std::string(pieces[i], growth.unit), std::string(growth.unit, 'a' + i % 26)) << i;
    }
    chain.release();
    EXPECT_NE(chain.take(growth.unit, growth), nullptr);
    chain.release();
}

// Blocks large enough to lie on huge pages, whose room is not a multiple of a
// page and is aligned inside the allocation, hand out every byte of their room
// once, and pieces as large as the largest block fit.
TEST(BlockChain, LargeBlocksHandOutTheirWholeRoom) {
    constexpr std::size_t unit = 48;
    constexpr BlockChain::Growth growth{16 * unit, std::size_t{3} << 20, unit};
    constexpr std::size_t pieces_per_largest = growth.largest / unit;
    BlockChain chain;
    std::vector<unsigned char*> pieces;
    for (std::size_t i = 0; i < 3 * pieces_per_largest; ++i) {
        auto* piece = static_cast<unsigned char*>(chain.take(unit, growth));
        ASSERT_NE(piece, nullptr);
        std::memset(piece, static_cast<int>(i % 251), unit);
        pieces.push_back(piece);
    }
    auto* whole = static_cast<unsigned char*>(chain.take(pieces_per_largest * unit, growth));
    ASSERT_NE(whole, nullptr);
    std::memset(whole, 0xa5, pieces_per_largest * unit);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_EQ(pieces[i][0], i % 251) << i;
        ASSERT_EQ(pieces[i][unit - 1], i % 251) << i;
    }
    EXPECT_EQ(whole[pieces_per_largest * unit - 1], 0xa5);
    chain.release();
}

// A large block, small or on huge pages, holds all its bytes, aligned as
// malloc aligns, until it is freed; freeing null does nothing.
TEST(LargeBlock, HoldsItsBytesAlignedAsMallocAligns) {
    for (const std::size_t bytes :
         {std::size_t{1}, std::size_t{4096}, std::size_t{256} << 10, (std::size_t{5} << 20) + 3}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(large_block(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0U);
        for (std::size_t i = 0; i < bytes; ++i) {
            block[i] = static_cast<unsigned char>(i % 253);
        }
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[bytes - 1], (bytes - 1) % 253);
        free_large_block(block);
    }
    free_large_block(nullptr);
}

// Only the latest piece grows in place, and only into the room its block has.
TEST(BlockChain, ExtendsTheLatestPieceWithinItsBlock) {
    constexpr BlockChain::Growth growth{64, 64, 1};
    BlockChain chain;
    auto* first = static_cast<char*>(chain.take(16, growth));
    auto* second = static_cast<char*>(chain.take(16, growth));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(chain.extend(first + 16, 8)) << "not the latest piece";
    EXPECT_TRUE(chain.extend(second + 16, 32)) << "the block's last 32 bytes";
    EXPECT_FALSE(chain.extend(second + 48, 1)) << "the block is full";
    auto* third = static_cast<char*>(chain.take(8, growth));
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third < first || third >= first + 64) << "a new block";
    chain.release();
}

// A chain that adopts another's blocks keeps their pieces until it is
// released, and hands out its next pieces where it would have: from its own
// latest block, or, when it had none, from the adopted latest one.
TEST(BlockChain, AdoptedBlocksLiveWithTheChain) {
    constexpr BlockChain::Growth growth{64, 64, 16};
    for (const bool own_block : {false, true}) {
        SCOPED_TRACE(own_block);
        BlockChain chain, other;
        auto* own = static_cast<char*>(own_block ? chain.take(16, growth) : nullptr);
        std::vector<char*> pieces;
        for (int i = 0; i < 9; ++i) {
            pieces.push_back(static_cast<char*>(other.take(16, growth)));
            std::memset(pieces.back(), 'a' + i, 16);
        }
        chain.adopt(other);
        auto* next = static_cast<char*>(chain.take(16, growth));
        EXPECT_EQ(next, own_block ? own + 16 : pieces.back() + 16);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(std::string(pieces[i], 16), std::string(16, 'a' + i)) << i;
        }
        other.adopt(chain);
        other.release();
        EXPECT_NE(chain.take(16, growth), nullptr) << "left empty";
        chain.release();
    }
}

} // namespace
