// Well-formed UTF-8, byte by byte, for the writers that must never pass on
// anything else (the HTML page, the JSON document).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct Utf8Character {
    std::size_t length;       // [1, 4]; 0 when the bytes do not begin a well-formed sequence
    std::uint32_t code_point; // [0, 0x10FFFF] when `length` is not 0
};

// The character at the start of the `available` (> 0) bytes of `text`: a
// sequence of the length its lead byte announces, neither overlong nor a
// surrogate nor past U+10FFFF, and not cut short by the end of the bytes.
Utf8Character utf8_character(const char* text, std::size_t available);

// Walks `text` up to its NUL a character at a time: `take(code_point, bytes,
// length)` for each well-formed character, and U+FFFD with its three bytes for
// each byte that begins none.
template <class Take> void for_each_utf8_character(const char* text, Take take) {
    static constexpr char replacement[] = "\xEF\xBF\xBD";
    constexpr std::uint32_t replacement_code = 0xFFFD;
    const char* const end = text + std::strlen(text);
    for (const char* p = text; p < end;) {
        const Utf8Character character = utf8_character(p, static_cast<std::size_t>(end - p));
        if (character.length == 0) {
            take(replacement_code, replacement, sizeof replacement - 1);
            ++p;
        } else {
            take(character.code_point, p, character.length);
            p += character.length;
        }
    }
}
