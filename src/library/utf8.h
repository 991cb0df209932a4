// Well-formed UTF-8, byte by byte, for the writers that must never pass on
// anything else (the HTML page, the JSON document).
#pragma once

#include <cstddef>
#include <cstdint>

struct Utf8Character {
    std::size_t length;       // [1, 4]; 0 when the bytes do not begin a well-formed sequence
    std::uint32_t code_point; // [0, 0x10FFFF] when `length` is not 0
};

// The character at the start of the `available` (> 0) bytes of `text`: a
// sequence of the length its lead byte announces, neither overlong nor a
// surrogate nor past U+10FFFF, and not cut short by the end of the bytes.
Utf8Character utf8_character(const char* text, std::size_t available);
