/*
 * Produces JSON strings and dates as finished text. json_string walks the bytes one UTF-8
 * character at a time and either copies it, hands it to append_escaped or replaces a bad byte;
 * iso_date shifts years before 1 AD by one and picks the sign.
 */
#include "library/json_text.h"

#include "library/utf8.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char replacement_character[] = "\xEF\xBF\xBD"; // U+FFFD
// Code points below this are escaped: the C0 controls, and the C1 controls from
// U+0080 on, with DEL between them.
constexpr std::uint32_t last_control = 0x9F;
constexpr std::uint32_t first_printable = 0x20, del = 0x7F;

struct ShortEscape {
    char character;
    const char* escape;
};

constexpr ShortEscape short_escapes[] = {
    {'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\f', "\\f"},
    {'\n', "\\n"}, {'\r', "\\r"},  {'\t', "\\t"},
};

void append_escaped(std::string& out, unsigned code_point) {
    for (const ShortEscape& e : short_escapes) {
        if (static_cast<unsigned char>(e.character) == code_point) {
            out += e.escape;
            return;
        }
    }
    char escape[sizeof "\\u0000"];
    std::snprintf(escape, sizeof escape, "\\u%04x", code_point);
    out += escape;
}

} // namespace

std::string json_string(const char* text) {
    std::string out = "\"";
    const char* const end = text + std::strlen(text);
    for (const char* p = text; p < end;) {
        const Utf8Character character = utf8_character(p, static_cast<std::size_t>(end - p));
        const std::uint32_t code = character.code_point;
        // Length 0 means no valid character starts here. Only one byte is skipped, so decoding
        // resumes at the very next one, and the loop still moves on.
        if (character.length == 0) {
            out += replacement_character;
            ++p;
            continue;
        }
        if (code < first_printable || code == del || (code > del && code <= last_control) ||
            code == '"' || code == '\\') {
            append_escaped(out, code);
        } else {
            out.append(p, character.length);
        }
        p += character.length;
    }
    return out + "\"";
}

std::string iso_date(std::int32_t year, std::int32_t month, std::int32_t day) {
    constexpr std::int32_t widest_plain_year = 9999;
    // 1 BC is the astronomical year 0.
    const std::int64_t astronomical = year < 0 ? std::int64_t{year} + 1 : year;
    char text[32];
    // The sign is printed apart from the digits, so the padding to four digits does not count it:
    // 44 BC is stored as -44, becomes -43 and is written -0043. Years above 9999 get a plus sign,
    // as in +12000.
    std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d",
                  astronomical < 0                   ? "-"
                  : astronomical > widest_plain_year ? "+"
                                                     : "",
                  static_cast<long long>(std::llabs(astronomical)), month, day);
    return text;
}
