/*
 * Escapes text for a page by writing unchanged bytes in runs, broken only where something must be
 * replaced. Each position is first looked up in the substitution table and, failing that, decoded
 * and checked as a UTF-8 character. A character that fails gives up one byte, and the scan resumes
 * at the next. A failed write is remembered rather than acted on, so the rest of the text is still
 * attempted.
 */
#include "library/html.h"

#include "library/utf8.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char replacement[] = "\xEF\xBF\xBD"; // U+FFFD

constexpr std::uint32_t first_c1_control = 0x80;
constexpr std::uint32_t last_c1_control = 0x9F;
constexpr std::uint32_t delete_character = 0x7F;
constexpr std::uint32_t first_printable = 0x20;
// U+FDD0 to U+FDEF, and the last two code points of every plane.
constexpr std::uint32_t first_noncharacter = 0xFDD0;
constexpr std::uint32_t last_noncharacter = 0xFDEF;
constexpr std::uint32_t plane_end_mask = 0xFFFE;

bool allowed(std::uint32_t code_point) {
    if (code_point < first_printable) {
        return code_point == '\t' || code_point == '\n';
    }
    if (code_point == delete_character ||
        (code_point >= first_c1_control && code_point <= last_c1_control)) {
        return false;
    }
    if (code_point >= first_noncharacter && code_point <= last_noncharacter) {
        return false;
    }
    // The mask drops the plane number and the lowest bit, so both ends of a plane match: 0x1FFFE
    // and 0x1FFFF each give 0xFFFE, while 0x1FFFD gives 0xFFFC.
    return (code_point & plane_end_mask) != plane_end_mask;
}

struct Substitute {
    char character;
    const char* text;
};

// What a page writes for the bytes it never writes as they are; a tab, which
// stands between words, as a blank.
constexpr Substitute substitutes[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\t', " "},
};

const char* substitute(char c) {
    for (const Substitute& s : substitutes) {
        if (s.character == c) {
            return s.text;
        }
    }
    return nullptr;
}

} // namespace

std::size_t html_character_length(const char* text, std::size_t length) {
    const Utf8Character character = utf8_character(text, length);
    return character.length != 0 && allowed(character.code_point) ? character.length : 0;
}

bool html_write_text(std::FILE* out, const char* text, std::size_t length) {
    const char* run = text; // bytes not yet written, all of them written as they are
    const char* end = text + length;
    bool written = true;
    auto flush_run = [&](const char* upto) {
        if (upto > run) {
            // The &= keeps an earlier failure yet still makes the call, which a short-circuiting
            // && would skip.
            written &= std::fwrite(run, 1, static_cast<std::size_t>(upto - run), out) ==
                       static_cast<std::size_t>(upto - run);
        }
    };
    for (const char* p = text; p < end;) {
        const char* replaced_by = substitute(*p);
        const std::size_t size = replaced_by != nullptr
                                     ? 1
                                     : html_character_length(p, static_cast<std::size_t>(end - p));
        if (replaced_by == nullptr && size != 0) {
            p += size;
            continue;
        }
        flush_run(p);
        written &= std::fputs(replaced_by != nullptr ? replaced_by : replacement, out) >= 0;
        // One byte is passed even when a longer sequence is refused: U+FFFE, the bytes EF BF BE,
        // comes out as three U+FFFD, because the two bytes left over cannot begin a character.
        ++p;
        run = p;
    }
    flush_run(end);
    return written;
}

bool html_write_text(std::FILE* out, const char* text) {
    return html_write_text(out, text, std::strlen(text));
}
