#include "library/w_wrap.h"

#include "library/text.h"

#include <cstring>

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

std::size_t wrapped_line_length(const char* line, std::size_t length, std::uint32_t width) {
    if (length < width) {
        return length;
    }
    // A chunk fits when its word ends before column `width`: the last that
    // fits ends at a blank after a word, at most `width` - 1 bytes in, and
    // that blank breaks the line. Widths 0 and 1 leave no such chunk.
    for (std::size_t end = width > 0 ? width - 1 : 0; end > 0; --end) {
        if (line[end] == ' ' && line[end - 1] != ' ') {
            return end;
        }
    }
    // The line's first chunk does not fit: its gap breaks before it, else its
    // word stands whole and the blank after it breaks.
    if (line[0] == ' ') {
        return 0;
    }
    const void* const blank = std::memchr(line, ' ', length);
    return blank == nullptr ? length
                            : static_cast<std::size_t>(static_cast<const char*>(blank) - line);
}
