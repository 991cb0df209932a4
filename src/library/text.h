// Byte tests and transforms of the plain-text formats the program reads and
// writes. They look at single bytes: a byte above 127 is never white space and
// never a letter, so UTF-8 texts pass through unchanged.
#pragma once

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
