#include "library/w_wrap.h"

#include "library/text.h"

std::int32_t tab_size = 0;

void set_tab_size(std::int32_t n) {
    tab_size = n;
}

namespace {

// A byte of the form 10xxxxxx continues a UTF-8 sequence: its character has
// already been counted at its lead byte.
bool is_utf8_continuation(char c) {
    constexpr unsigned char continuation_mask = 0xC0;
    constexpr unsigned char continuation_bits = 0x80;
    return (static_cast<unsigned char>(c) & continuation_mask) == continuation_bits;
}

std::uint32_t gap_column(char& c) {
    if (c == '\n') {
        c = ' ';
    }
    if (c != '\t') {
        return 1;
    }
    if (tab_size > 0) {
        return static_cast<std::uint32_t>(tab_size);
    }
    if (tab_size == 0) {
        c = ' ';
    }
    return 1;
}

} // namespace

std::uint32_t get_word(char* position, char** chunk_end) {
    std::uint32_t measure = 0;
    char* p = position;
    for (; is_blank(*p); ++p) {
        measure += gap_column(*p);
    }
    for (; *p != '\0' && !is_blank(*p); ++p) {
        measure += is_utf8_continuation(*p) ? 0 : 1;
    }
    if (chunk_end != nullptr) {
        *chunk_end = p;
    }
    return measure;
}

char* word_wrap(char* text, std::uint32_t width) {
    std::uint32_t line = 0; // measure of the current line so far
    char* p = text;         // where the line's measured stretch ends
    for (;;) {
        if (*p == '\0') {
            return text;
        }
        char* chunk_end = nullptr;
        const std::uint32_t chunk = get_word(p, &chunk_end);
        // Compared as a difference so that the sum cannot wrap for huge widths.
        if (line < width && chunk < width - line) {
            line += chunk;
            p = chunk_end;
        } else if (is_blank(*p)) {
            *p = '\n';
            ++p;
            line = 0;
        } else {
            line += chunk;
            p = chunk_end;
        }
    }
}
