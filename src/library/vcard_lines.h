// vCard content lines: the physical lines of an address book unfolded into
// content lines (a line that begins with a blank or a tab continues the one
// before, and so does the next line after a quoted-printable soft break),
// taken apart into name, parameters and value, and the value decoded as its
// parameters say (quoted-printable, ISO-8859-1) and split into the components
// of a text value. Names and parameters are compared in any letter case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One content line, unfolded: `[group.]NAME *(;PARAM) : VALUE`.
struct ContentLine {
    std::size_t number; // of its first physical line, from 1
    std::string text;   // as written, unfolded
};

// A content line taken apart. The views point into the line's text.
struct Property {
    std::string_view name;   // without its group, as written
    std::string_view params; // from the first ";" to the colon, or empty
    std::string_view value;
};

// Whether `a` and `b` are the same ASCII letters, letter case aside.
bool same_letters(std::string_view a, std::string_view b);

// The content lines of the bytes of a file, lines ended by LF or CR LF.
std::vector<ContentLine> content_lines(std::string_view bytes);

// Takes the content line `text` apart; false for one without a colon that
// begins a value.
bool parse_property(std::string_view text, Property& property);

// The value of parameter `key` (`;KEY=VALUE`, quotes dropped), or empty.
std::string_view param_value(std::string_view params, std::string_view key);

// A value as its parameters encode it.
std::string decoded_value(const Property& property);

// The components of a text value, split at each ";" that no backslash escapes,
// with the text escapes undone; a line break or a control character becomes a
// blank.
std::vector<std::string> text_components(std::string_view value);
