#pragma once

#include <cstdint>

// The width the event report wraps to: the value of COLUMNS when standard input
// is a terminal and COLUMNS is set (read as a decimal number, 0 when it holds
// none, unbounded), else 80.
std::int32_t get_terminal_width();
