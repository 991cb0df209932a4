// The order of the report's events, defined here alone. Records of one day
// order
//   1. by year, ascending (the years lie in [-999, 9999]);
//   2. by text, the letters A to Z folded to a to z: a text reads as a string of
//      words, its folded bytes eight at a time (`text_word`), and the first
//      word that differs decides, as an unsigned number;
//   3. when equal in both, by place: the later in the list first.
// `events_compare` orders by 1 and 2 (event_order). The sort (library_sort)
// orders by the day first when days ahead are shown, then by 1, 2 and 3, from
// the same definitions.
#pragma once

#include "library/library.h"
#include "library/text.h"

#include <cstddef>
#include <cstdint>

// The bytes of a text word.
inline constexpr std::size_t text_word_bytes = sizeof(std::uint64_t);

// The folded bytes text[depth, depth + 8) as one number, the first byte most
// significant, with zero bytes past the text's end: numbers order as their
// bytes do. `depth` lies within the text: 0, or a depth after a word that
// `goes_on`. Inline: the sort takes a word of every record.
inline std::uint64_t text_word(const char* text, std::size_t depth) {
    constexpr unsigned bits_in_byte = 8;
    const char* const bytes = text + depth;
    std::uint64_t word = 0;
    unsigned shift = (text_word_bytes - 1) * bits_in_byte; // [0, 56]
    for (std::size_t i = 0; i < text_word_bytes && bytes[i] != '\0'; ++i, shift -= bits_in_byte) {
        word |= std::uint64_t{static_cast<unsigned char>(ascii_lower(bytes[i]))} << shift;
    }
    return word;
}

// Whether the text of `word` goes on past it: its last byte is not past the end.
constexpr bool goes_on(std::uint64_t word) {
    constexpr std::uint64_t last_byte = 0xFF;
    return (word & last_byte) != 0;
}

// Negative when `first` comes before `second` by 1 and 2, 0 when it is equal in
// both, else positive: the difference of the years when they differ, else -1
// or 1.
std::int32_t event_order(const EventRecord& first, const EventRecord& second);

// Of two records equal by event_order, whether the one at place `first` of the
// list comes before the one at place `second` (3).
constexpr bool placed_before(std::size_t first, std::size_t second) {
    return first > second;
}
