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

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Eight bytes, the first most significant, with the letters A to Z folded to a
// to z in all of them at once: a byte is a capital letter when its top bit is
// clear and its low seven bits lie in ['A', 'Z'], which the sums below tell by
// their top bits without a carry into the next byte ([0, 0x7F] + 0x25 and +
// 0x3F stay below 0x100); its bit 0x20 is then set.
constexpr std::uint64_t folded_word(std::uint64_t bytes) {
    constexpr std::uint64_t each_byte = 0x0101010101010101;
    constexpr std::uint64_t top_bits = 0x80 * each_byte;
    const std::uint64_t low_bits = bytes & ~top_bits;
    const std::uint64_t past_z = low_bits + (0x80 - ('Z' + 1)) * each_byte;
    const std::uint64_t from_a = low_bits + (0x80 - 'A') * each_byte;
    const std::uint64_t capitals = from_a & ~past_z & ~bytes & top_bits;
    constexpr unsigned top_to_case_bit = 2; // 0x80 >> 2 is 0x20
    return bytes | capitals >> top_to_case_bit;
}

// text_word(text, depth) of a text of `length` bytes (its NUL not counted;
// `depth` <= `length`): a whole word read at once where the text holds one.
inline std::uint64_t text_word_within(const char* text, std::size_t length, std::size_t depth) {
    if (length - depth < text_word_bytes) {
        return text_word(text, depth);
    }
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text + depth, sizeof bytes);
    if constexpr (std::endian::native == std::endian::little) {
        bytes = __builtin_bswap64(bytes);
    }
    return folded_word(bytes);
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
