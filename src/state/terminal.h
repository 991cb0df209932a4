#pragma once

#include <cstdint>

// Whether standard output is a terminal, asked of the system once a run: the
// calendar lines, the event report and the choice of colour all want to know.
bool output_is_terminal();

// The width the event report wraps to: COLUMNS when it holds a valid width (only
// decimal digits, 1 to 65535); else, when standard output is a terminal, the
// width the terminal reports; else 80.
std::int32_t get_terminal_width();
