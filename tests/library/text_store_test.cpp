#include "library/text_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class TextStore : public testing::Test {
  protected:
    void TearDown() override { text_store_release(); }

    struct Held {
        char* text;
        std::string expected;
    };

    static char* copy(const std::string& text) {
        char* const copied = text_store_copy(text.data(), text.size());
        EXPECT_NE(copied, nullptr);
        return copied;
    }

    // Grows `held` by `more` copies of `fill` as a joined line would.
    static void grow(Held& held, std::size_t& room, std::size_t more, char fill) {
        const std::size_t length = held.expected.size();
        char* const grown = text_store_grow(held.text, length, room, length + more + 1);
        ASSERT_NE(grown, nullptr);
        std::memset(grown + length, fill, more);
        grown[length + more] = '\0';
        held.text = grown;
        held.expected.append(more, fill);
        room = length + more + 1;
    }

    static void expect_intact(const std::vector<Held>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(std::string(texts[i].text), texts[i].expected) << "text " << i;
        }
    }
};

// Texts of every size, many blocks' worth, short ones and ones that need a
// block of their own (a quarter of the largest block and more), each kept
// whole while the others are made and grown.
TEST_F(TextStore, TextsStayWholeAcrossBlocksAndGrowth) {
    const std::size_t sizes[] = {0, 1, 7, 100, 4095, 4096, 70000, 262143, 262144, 600000};
    std::vector<Held> texts;
    for (int round = 0; round < 40; ++round) {
        for (std::size_t size : sizes) {
            const std::string text(size, static_cast<char>('a' + texts.size() % 26));
            texts.push_back({copy(text), text});
        }
    }
    expect_intact(texts);
    // The latest text grows, then an older one, then one of its own block.
    std::size_t room = texts.back().expected.size() + 1;
    grow(texts.back(), room, 10, 'x');
    grow(texts.back(), room, 300000, 'y');
    std::size_t older_room = texts[3].expected.size() + 1;
    grow(texts[3], older_room, 5000, 'z');
    grow(texts[3], older_room, 5, 'w');
    std::size_t own_room = texts[9].expected.size() + 1;
    grow(texts[9], own_room, 1, 'v');
    texts.push_back({copy("after"), "after"});
    expect_intact(texts);
}

// Texts written by others in an adopted allocation live on beside the store's
// own; one that grows moves to the store and leaves the adopted bytes alone.
// Release frees the allocation (the sanitizer builds catch a leak or a double
// free).
TEST_F(TextStore, AdoptedTextsLiveUntilRelease) {
    const std::string written = "adopted";
    const std::size_t size = text_store_adoption_header + 64;
    auto* const allocation = static_cast<char*>(std::malloc(size));
    ASSERT_NE(allocation, nullptr);
    char* const place = allocation + text_store_adoption_header;
    std::memcpy(place, written.c_str(), written.size() + 1);
    text_store_adopt(allocation, size);
    std::vector<Held> texts{{place, written}, {copy("own"), "own"}};
    std::size_t room = written.size() + 1;
    grow(texts[0], room, 20, 'g');
    EXPECT_NE(texts[0].text, place);
    EXPECT_EQ(std::string(place), written);
    texts.push_back({place, written});
    expect_intact(texts);
}

// A run of joins on the latest text takes its room in place: its place stays.
TEST_F(TextStore, LatestTextGrowsInPlaceWhileItsBlockHasRoom) {
    Held held{copy("start"), "start"};
    char* const first_place = held.text;
    std::size_t room = held.expected.size() + 1;
    for (int i = 0; i < 50; ++i) {
        grow(held, room, 10, 'n');
        ASSERT_EQ(held.text, first_place) << "join " << i;
    }
    EXPECT_EQ(std::string(held.text), held.expected);
}

TEST_F(TextStore, ReleasedStoreMakesTextsAgain) {
    copy(std::string(1000, 'q'));
    text_store_release();
    Held held{copy("again"), "again"};
    std::size_t room = 6;
    grow(held, room, 3, '!');
    EXPECT_STREQ(held.text, "again!!!");
}

} // namespace
