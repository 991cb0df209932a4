// The input is a width and a text for the word wrap. The report passes the
// terminal width less the indent, taken unsigned, so that a terminal narrower
// than the indent gives a width near 2^32: every width is one the program can
// ask for. The wrapped text is then held against what the wrap promises.
#include "fuzz_support.h"

#include "library/w_wrap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using tevo_fuzz::check;

namespace {

// Widths where the arithmetic of a line's measure meets its limits: nothing
// fits, one column, and the differences a too-narrow terminal yields.
constexpr std::uint32_t edge_widths[] = {
    0,
    1,
    2,
    0x7FFFFFFF,
    0x80000000,
    0xFFFFFFFF - 7,
    0xFFFFFFFF - 1,
    0xFFFFFFFF,
    0xFFFFFFFF - 79,
    0x100,
};

// The first byte picks the width: below 200 it is the width itself, from 200
// to 247 one of the edge widths, above that the next four bytes, little-endian.
std::uint32_t take_width(const std::uint8_t*& data, std::size_t& size) {
    const std::uint8_t selector = *data++;
    --size;
    constexpr std::uint8_t first_edge = 200;
    constexpr std::uint8_t first_raw = 248;
    if (selector < first_edge) {
        return selector;
    }
    if (selector < first_raw) {
        return edge_widths[(selector - first_edge) % std::size(edge_widths)];
    }
    std::uint32_t width = 0;
    for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) {
        width |= std::uint32_t{*data} << (8 * i);
    }
    return width;
}

constexpr bool is_gap(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The columns of a byte in a word: a UTF-8 continuation byte belongs to the
// character its lead byte has counted.
constexpr std::uint64_t word_columns(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
}

// Columns of text[begin, end), where every white-space byte counts one: tabs
// have become blanks, and a line feed inside a measured chunk was one.
std::uint64_t columns(const char* text, std::size_t begin, std::size_t end) {
    std::uint64_t sum = 0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += is_gap(text[i]) ? 1 : word_columns(text[i]);
    }
    return sum;
}

// Only white space may change: a line feed or a tab into a blank, any white
// space into the line feed of a break; and nothing past the end of the text.
void check_bytes(const std::vector<char>& before, const std::vector<char>& after,
                 std::size_t length) {
    for (std::size_t i = 0; i < before.size(); ++i) {
        const char was = before[i];
        const char is = after[i];
        if (i >= length || !is_gap(was)) {
            check(is == was, "only white space of the text changes");
        } else if (was == '\n' || was == '\t') {
            check(is == ' ' || is == '\n', "a line feed or tab becomes a blank or a break");
        } else {
            check(is == was || is == '\n', "other white space stays or becomes a break");
        }
    }
}

// Every line is shorter than the width unless it holds a single word, and no
// break comes early: the line, the blank that became the break and the chunk
// after it (the rest of the gap and the next word) would have reached the width.
void check_lines(const char* text, std::size_t length, std::uint64_t width) {
    std::size_t start = 0;
    for (;;) {
        const char* feed =
            static_cast<const char*>(std::memchr(text + start, '\n', length - start));
        const std::size_t end = feed != nullptr ? static_cast<std::size_t>(feed - text) : length;
        const std::uint64_t line = columns(text, start, end);
        bool single_word = true;
        for (std::size_t i = start; i < end; ++i) {
            single_word = single_word && !is_gap(text[i]);
        }
        check(line < width || single_word, "a line of several words stays below the width");
        if (feed == nullptr) {
            return;
        }
        if (line < width) {
            std::size_t next = end + 1;
            while (next < length && is_gap(text[next])) {
                ++next;
            }
            while (next < length && !is_gap(text[next])) {
                ++next;
            }
            const std::uint64_t chunk = 1 + columns(text, end + 1, next);
            check(line + chunk >= width, "a break only where the next chunk does not fit");
        }
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tevo_fuzz::start_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint32_t width = take_width(data, size);
    // A NUL byte of the input ends the text early; the bytes after it stay in
    // the buffer to catch a wrap that writes past the end.
    std::vector<char> before(data, data + size);
    before.push_back('\0');
    std::vector<char> after = before;
    const std::size_t length = std::strlen(before.data());

    check(word_wrap(after.data(), width) == after.data(), "the wrap returns its text");
    check_bytes(before, after, length);
    check(std::strlen(after.data()) == length, "the text keeps its length");
    check_lines(after.data(), length, width);
    return 0;
}
