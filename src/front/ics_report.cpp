#include "front/ics_report.h"

#include "library/utf8.h"

#include <cstring>

namespace {

constexpr char replacement_character[] = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::uint32_t tab = 0x09, line_feed = 0x0A, first_printable = 0x20, del = 0x7F;
// The C1 controls end here, from DEL on.
constexpr std::uint32_t last_control = 0x9F;

// The octets of a content line, its line break left out.
constexpr std::size_t line_octets = 75;
constexpr char line_break[] = "\r\n";

bool is_control(std::uint32_t code) {
    return (code < first_printable && code != tab) || (code >= del && code <= last_control);
}

// Whether `byte` continues a UTF-8 sequence rather than beginning a character.
bool continues(char byte) {
    constexpr unsigned char continuation_mask = 0xC0, continuation = 0x80;
    return (static_cast<unsigned char>(byte) & continuation_mask) == continuation;
}

} // namespace

std::string ics_text(const char* text) {
    std::string out;
    const char* const end = text + std::strlen(text);
    for (const char* p = text; p < end;) {
        const Utf8Character character = utf8_character(p, static_cast<std::size_t>(end - p));
        const std::uint32_t code = character.code_point;
        if (character.length == 0) {
            out += replacement_character;
            ++p;
            continue;
        }
        if (code == '\\' || code == ';' || code == ',') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code == line_feed) {
            out += "\\n";
        } else if (is_control(code)) {
            out += replacement_character;
        } else {
            out.append(p, character.length);
        }
        p += character.length;
    }
    return out;
}

std::string ics_folded(const std::string& line) {
    std::string out;
    std::size_t start = 0;
    // Each line after the first gives one of its octets to the blank that begins it.
    for (std::size_t room = line_octets; line.size() - start > room; room = line_octets - 1) {
        std::size_t cut = start + room; // [start + 1, line.size())
        while (cut > start + 1 && continues(line[cut])) {
            --cut;
        }
        out.append(line, start, cut - start);
        out += line_break;
        out += ' ';
        start = cut;
    }
    out.append(line, start, std::string::npos);
    return out + line_break;
}
