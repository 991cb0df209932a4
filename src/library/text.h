// Byte tests and transforms of the plain-text formats the program reads and
// writes. They look at single bytes: a byte above 127 is never white space, never
// a letter and never escaped, so UTF-8 texts pass through unchanged.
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

struct HtmlEntity {
    char character;
    const char* entity;
};

// The bytes an HTML page escapes in an event text, and what it writes for them.
inline constexpr HtmlEntity html_entities[] = {
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'"', "&quot;"},
};

// The entity of `c`, or null for a byte written as it is.
constexpr const char* html_entity(char c) {
    for (const HtmlEntity& e : html_entities) {
        if (e.character == c) {
            return e.entity;
        }
    }
    return nullptr;
}
