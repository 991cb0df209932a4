#include "state/terminal.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace {
constexpr std::int32_t default_terminal_width = 80;
}

std::int32_t get_terminal_width() {
    const char* columns = std::getenv("COLUMNS");
    if (columns == nullptr || !isatty(STDIN_FILENO)) {
        return default_terminal_width;
    }
    // strtol saturates where atoi would overflow.
    const long width = std::strtol(columns, nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long>(width, INT32_MIN, INT32_MAX));
}
