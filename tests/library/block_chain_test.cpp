#include "library/block_chain.h"

#include <gtest/gtest.h>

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
