/*
 * Takes an address book from raw bytes to plain text in stages, each fed by the one before:
 * physical lines are joined into content lines, one of these is cut into views, its value is
 * decoded, and the result is split into components. Unfolding and cutting find the value through
 * the same value_colon, so they agree on where the parameters end. No state is kept between calls.
 */
#include "library/vcard_lines.h"

#include "library/text.h"

#include <algorithm>

// The sizes are compared first because std::equal is given no end for `b` and would read past a
// shorter one.
bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

namespace {

bool has_letters(std::string_view text, std::string_view word) {
    // Written as a sum, since `text.size() - word.size()` would wrap round for a text shorter than
    // the word.
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (same_letters(text.substr(i, word.size()), word)) {
            return true;
        }
    }
    return false;
}

// Where the value of a content line begins: after the first colon that no
// double quote of a parameter value encloses; npos without one.
std::size_t value_colon(std::string_view text) {
    // In `ADR;LABEL="a:b":x` the colon after `a` is passed over and the one before `x` found.
    // After a quote that is never closed no colon counts.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == ':' && !quoted) {
            return i;
        }
    }
    return std::string_view::npos;
}

// A quoted-printable value ends its physical line with "=" to go on in the next
// one, which does not begin with a blank.
bool soft_break_follows(const std::string& text) {
    const std::size_t colon = value_colon(text);
    // Only the part before the colon is searched, so a value that merely mentions the encoding and
    // ends with "=" is not joined to the next line.
    return colon != std::string::npos && text.ends_with('=') &&
           has_letters(std::string_view(text).substr(0, colon), "QUOTED-PRINTABLE");
}

int hex_digit(char c) {
    constexpr int ten = 10;
    if (is_digit(c)) {
        return c - '0';
    }
    const char lower = ascii_lower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + ten : -1;
}

std::string quoted_printable_decoded(std::string_view value) {
    constexpr int nibble_bits = 4;
    std::string decoded;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Both digits must lie within the value, and `low` is read only once `high` is good. "=C3"
        // gives 12 and 3, hence the byte 0xC3; "=4" at the end or "=ZZ" stays as written.
        const int high = value[i] == '=' && i + 2 < value.size() ? hex_digit(value[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit(value[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>((high << nibble_bits) | low);
            i += 2;
        } else {
            decoded += value[i];
        }
    }
    return decoded;
}

// ISO-8859-1 bytes as UTF-8: each byte is the code point of its value.
std::string latin1_as_utf8(std::string_view value) {
    constexpr unsigned two_byte_lead = 0xC0, continuation = 0x80, low_six_bits = 0x3F;
    constexpr unsigned six_bits = 6;
    std::string utf8;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < continuation) {
            utf8 += c;
        } else {
            // The byte 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29, that is 0xC3 0xA9.
            utf8 += static_cast<char>(two_byte_lead | (byte >> six_bits));
            utf8 += static_cast<char>(continuation | (byte & low_six_bits));
        }
    }
    return utf8;
}

} // namespace

std::vector<ContentLine> content_lines(std::string_view bytes) {
    std::vector<ContentLine> lines;
    std::size_t number = 0; // [0, lines of the file]
    while (!bytes.empty()) {
        // Without a further line feed `find` gives npos, which the minimum turns into the rest of
        // the bytes.
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        ++number;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const bool folded = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        // Only one blank goes; further ones belong to the text. A folded line at the very start
        // has nothing to continue and stands as a line of its own.
        if (!lines.empty() && folded) {
            lines.back().text.append(line.substr(1));
        } else if (!lines.empty() && soft_break_follows(lines.back().text)) {
            // The "=" goes before the next line is added. If that line ends with "=" too, the
            // joined text passes the same test again and takes in one more.
            lines.back().text.pop_back();
            lines.back().text.append(line);
        } else {
            lines.push_back({number, std::string(line)});
        }
    }
    return lines;
}

bool parse_property(std::string_view text, Property& property) {
    const std::size_t colon = value_colon(text);
    if (colon == std::string_view::npos) {
        return false;
    }
    std::string_view head = text.substr(0, colon);
    const std::size_t semicolon = std::min(head.find(';'), head.size());
    property.params = head.substr(semicolon);
    head = head.substr(0, semicolon);
    // The parameters are already cut off here, so a dot inside one is not taken for the end of a
    // group: `item1.TEL;TYPE=a.b:5` gives the name `TEL`.
    const std::size_t dot = head.rfind('.');
    property.name = dot == std::string_view::npos ? head : head.substr(dot + 1);
    property.value = text.substr(colon + 1);
    return true;
}

std::string_view param_value(std::string_view params, std::string_view key) {
    while (!params.empty()) {
        params.remove_prefix(1); // the ";"
        const std::size_t end = std::min(params.find(';'), params.size());
        const std::string_view param = params.substr(0, end);
        params.remove_prefix(end);
        const std::size_t equals = param.find('=');
        if (equals != std::string_view::npos && same_letters(param.substr(0, equals), key)) {
            std::string_view value = param.substr(equals + 1);
            // The size test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

std::string decoded_value(const Property& property) {
    const bool quoted_printable =
        same_letters(param_value(property.params, "ENCODING"), "QUOTED-PRINTABLE") ||
        has_letters(property.params, ";QUOTED-PRINTABLE");
    std::string value =
        quoted_printable ? quoted_printable_decoded(property.value) : std::string(property.value);
    // The charset comes second because its bytes exist only once the "=" escapes are undone: "=E9"
    // becomes 0xE9, then two bytes of UTF-8. Under any other charset the bytes pass unchanged.
    const std::string_view charset = param_value(property.params, "CHARSET");
    if (same_letters(charset, "ISO-8859-1") || same_letters(charset, "LATIN1")) {
        value = latin1_as_utf8(value);
    }
    return value;
}

std::vector<std::string> text_components(std::string_view value) {
    // Starting with one component makes an empty value yield one empty string, and `a\;b;c` yield
    // "a;b" and "c".
    std::vector<std::string> components(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // A backslash that ends the value escapes nothing and is kept.
        if (c == '\\' && i + 1 < value.size()) {
            c = value[++i];
            c = ascii_lower(c) == 'n' ? ' ' : c;
        } else if (c == ';') {
            components.emplace_back();
            continue;
        }
        components.back() += is_control(c) ? ' ' : c;
    }
    return components;
}
