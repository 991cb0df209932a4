// In-place word wrap of the event report.
//
// A text is a run of chunks, each a gap of white space (blank, tab, line feed,
// vertical tab, form feed, carriage return) followed by a word of other bytes.
// Lines break only on white space: the first character of a gap that would carry
// a line to the width becomes a line feed. Widths count characters, not bytes:
// UTF-8 continuation bytes (0x80 to 0xBF) in a word count 0 columns.
#pragma once

#include <cstddef>
#include <cstdint>

// Columns a tab in a gap counts when positive. 0 from the start, and then tabs
// count 1 and are turned into blanks; when negative, tabs count 1 and stay tabs.
extern std::int32_t tab_size;

void set_tab_size(std::int32_t n);

// The measure of the chunk that starts at `position` (a NUL-terminated text):
// its gap, then its word; 0 at the end of the text. While measuring, turns every
// line feed of the gap into a blank, and every tab too when `tab_size` is 0.
// Stores the address just past the chunk in `chunk_end` unless it is null.
std::uint32_t get_word(char* position, char** chunk_end = nullptr);

// Breaks `text` in place into lines shorter than `width` columns, except that a
// single word longer than that stands whole on a line of its own; returns `text`.
// Any width is allowed: 0 breaks at every gap, the largest values never break.
char* word_wrap(char* text, std::uint32_t width);

// The first line word_wrap makes of `line[0, length)` when its bytes are all
// printable ASCII (blanks are then spaces alone, and a byte is a column): its
// length, which is that of the text when the text fits, else the place of the
// blank that the wrap turns into a line feed. The rest of the text after that
// blank is wrapped as a text of its own, so that the text is written line by
// line without being changed.
std::size_t wrapped_line_length(const char* line, std::size_t length, std::uint32_t width);
