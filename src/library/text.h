// Byte tests and transforms of the plain-text formats the program reads and
// writes. They look at single bytes: a byte above 127 is never white space and
// never a letter, so UTF-8 texts pass through unchanged.
#pragma once

#include "dates/digits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// What the plain-text writer must know of the bytes of a text: whether one is a
// control character (is_control) or the lead byte of a C1 control, which must
// be masked before the text is shown, and whether one lies above 127 (UTF-8),
// where bytes and columns differ.
struct TextBytes {
    bool controls = false;
    bool high = false;
};

namespace text_detail {

inline constexpr std::uint64_t ones = 0x0101010101010101u; // 1 in every byte
inline constexpr std::uint64_t tops = 0x8080808080808080u; // the top bit of every byte

// The top bit of each byte of `word` that is zero (and maybe of bytes above one):
// exact for "some byte of the word".
constexpr std::uint64_t zero_bytes(std::uint64_t word) {
    return (word - ones) & ~word & tops;
}

// The bytes of the eight at `at`, each test exact for "some byte of the word".
inline TextBytes word_bytes(const char* at) {
    constexpr std::uint64_t below = 0x20 * ones; // the C0 controls lie below it
    constexpr std::uint64_t dels = 0x7F * ones;
    constexpr std::uint64_t c1_leads = std::uint64_t{c1_lead} * ones;
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    // A byte below 0x20 borrows into its top bit, which it did not have.
    const std::uint64_t c0 = (word - below) & ~word & tops;
    return {(c0 | zero_bytes(word ^ dels) | zero_bytes(word ^ c1_leads)) != 0, (word & tops) != 0};
}

inline bool is_control_or_c1_lead(char c) {
    return is_control(c) || static_cast<unsigned char>(c) == c1_lead;
}

// text_bytes of fewer than 16 bytes: two words that may overlap, or byte by byte.
inline TextBytes short_text_bytes(const char* text, std::size_t length) {
    if (length >= sizeof(std::uint64_t)) {
        const TextBytes first = word_bytes(text);
        const TextBytes last = word_bytes(text + length - sizeof(std::uint64_t));
        return {first.controls || last.controls, first.high || last.high};
    }
    bool controls = false;
    bool high = false;
    for (std::size_t i = 0; i < length; ++i) {
        controls |= is_control_or_c1_lead(text[i]);
        high |= static_cast<unsigned char>(text[i]) > 0x7F;
    }
    return {controls, high};
}

// text_bytes of 8 bytes or more, eight at a time, the last eight overlapping
// those before them: where the processor has no SSE2.
inline TextBytes text_bytes_by_words(const char* text, std::size_t length) {
    TextBytes found;
    for (std::size_t i = 0; i < length; i += sizeof(std::uint64_t)) {
        const TextBytes word = word_bytes(text + std::min(i, length - sizeof(std::uint64_t)));
        found.controls |= word.controls;
        found.high |= word.high;
    }
    return found;
}

} // namespace text_detail

// The TextBytes of `text[0, length)`, reading no byte past them: sixteen bytes
// at a time where the processor has SSE2, the last sixteen overlapping those
// before them, else eight at a time.
inline TextBytes text_bytes(const char* text, std::size_t length) {
    constexpr std::size_t step = 16;
    if (length < step) {
        return text_detail::short_text_bytes(text, length);
    }
#if defined(__SSE2__)
    const __m128i c0_last = _mm_set1_epi8(0x1F);
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i c1 = _mm_set1_epi8(static_cast<char>(c1_lead));
    __m128i controls = _mm_setzero_si128();
    __m128i high = _mm_setzero_si128();
    auto take = [&](const char* at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // A byte no larger than 0x1F is its own minimum with it.
        const __m128i c0 = _mm_cmpeq_epi8(_mm_min_epu8(bytes, c0_last), bytes);
        controls = _mm_or_si128(controls, _mm_or_si128(c0, _mm_cmpeq_epi8(bytes, del)));
        controls = _mm_or_si128(controls, _mm_cmpeq_epi8(bytes, c1));
        high = _mm_or_si128(high, bytes);
    };
    std::size_t i = 0;
    for (; i + step <= length; i += step) {
        take(text + i);
    }
    if (i < length) {
        take(text + length - step);
    }
    return {_mm_movemask_epi8(controls) != 0, _mm_movemask_epi8(high) != 0};
#else
    return text_detail::text_bytes_by_words(text, length);
#endif
}

// Whether `text[0, length)` holds a control character (is_control) or the lead
// byte of a C1 control: the texts that must be masked before they are shown.
inline bool has_control_or_c1_lead(const char* text, std::size_t length) {
    return text_bytes(text, length).controls;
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
