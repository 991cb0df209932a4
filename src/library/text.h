// Byte tests and transforms of the plain-text formats the program reads and
// writes. They look at single bytes: a byte above 127 is never white space and
// never a letter, so UTF-8 texts pass through unchanged.
#pragma once

#include "dates/digits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// White space of the C locale: blank, tab, line feed, vertical tab, form feed,
// carriage return. The NUL byte is not.
constexpr bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The letters A to Z to a to z; every other byte as it is.
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The C0 control characters and DEL. The NUL byte, which ends a text, is one too.
constexpr bool is_control(char c) {
    constexpr unsigned char last_c0 = 0x1F, del = 0x7F;
    const auto byte = static_cast<unsigned char>(c);
    return byte <= last_c0 || byte == del;
}

// The UTF-8 lead byte of U+0080 to U+009F, the C1 controls, whose second byte
// lies in [0x80, 0x9F].
inline constexpr unsigned char c1_lead = 0xC2;
inline constexpr unsigned char c1_first = 0x80;
inline constexpr unsigned char c1_last = 0x9F;

// Whether `text[0, length)` holds a control character (is_control) or the lead
// byte of a C1 control: the texts that must be masked before they are shown.
// Eight bytes at a time; each test below is exact for "some byte of the word".
inline bool has_control_or_c1_lead(const char* text, std::size_t length) {
    constexpr std::uint64_t ones = 0x0101010101010101u; // 1 in every byte
    constexpr std::uint64_t tops = 0x8080808080808080u; // the top bit of every byte
    constexpr std::uint64_t below = 0x20 * ones;        // the C0 controls lie below it
    constexpr std::uint64_t dels = 0x7F * ones;
    constexpr std::uint64_t c1_leads = std::uint64_t{c1_lead} * ones;
    // The top bit of each byte of `word` that is zero (and maybe of bytes above one).
    auto zero_bytes = [](std::uint64_t word) { return (word - ones) & ~word & tops; };
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= length; i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text + i, sizeof word);
        // A byte below 0x20 borrows into its top bit, which it did not have.
        const std::uint64_t c0 = (word - below) & ~word & tops;
        if ((c0 | zero_bytes(word ^ dels) | zero_bytes(word ^ c1_leads)) != 0) {
            return true;
        }
    }
    bool found = false;
    for (; i < length; ++i) {
        found |= is_control(text[i]) | (static_cast<unsigned char>(text[i]) == c1_lead);
    }
    return found;
}

// Writes every control character of `text` as "?" in place, so that a text can
// neither move the cursor nor start an escape sequence: the C0 controls but the
// tab (which the word wrap turns into a blank), DEL, and the C1 controls written
// in UTF-8 (two bytes that become one "?").
inline void mask_controls(char* text) {
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        const auto byte = static_cast<unsigned char>(*in);
        const auto next = static_cast<unsigned char>(in[1]);
        if (byte == c1_lead && next >= c1_first && next <= c1_last) {
            *out++ = '?';
            ++in;
        } else {
            *out++ = is_control(*in) && *in != '\t' ? '?' : *in;
        }
    }
    *out = '\0';
}

// `text` with a backslash before each of its bytes found in `specials` (by
// std::strchr, so that a NUL byte of `text` is escaped too).
inline std::string backslash_escaped(const std::string& text, const char* specials) {
    std::string escaped;
    for (const char c : text) {
        if (std::strchr(specials, c) != nullptr) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}
