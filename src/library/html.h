// Text written into an HTML page. Whatever the program writes there, event texts,
// calendar values, traces, screens and messages, passes through here, so that the
// page is markup only where the program meant it and valid UTF-8 throughout.
#pragma once

#include <cstddef>
#include <cstdio>

// Writes the `length` bytes of `text` to `out` as the character data of an HTML
// page (valid in an element's content and in a quoted attribute value):
// - & < > " as the entities &amp; &lt; &gt; &quot;;
// - a tab as a blank; a line feed as it is;
// - every other control character (U+0000 to U+001F, U+007F to U+009F), every
//   noncharacter (U+FDD0 to U+FDEF, U+nFFFE, U+nFFFF) and every byte that does not
//   begin a well-formed UTF-8 sequence (overlong forms, surrogates, code points
//   above U+10FFFF, a sequence cut short) as U+FFFD, one for each such byte.
// Returns false when writing failed.
bool html_write_text(std::FILE* out, const char* text, std::size_t length);
bool html_write_text(std::FILE* out, const char* text);

// The length of the well-formed UTF-8 sequence of an allowed character at the start
// of the `length` (> 0) bytes of `text`, or 0 when the first byte is to be replaced
// by U+FFFD as above. Tab and line feed are allowed.
std::size_t html_character_length(const char* text, std::size_t length);
