// The value texts of the calendar report's lines, formatted as the standard
// formatted print does, with its arguments checked against the format when the
// program is compiled.
#pragma once

#include <string>

// The text `format` and the further arguments print, of any length.
std::string line_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
