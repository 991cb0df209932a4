/*
 * Tries the environment, then the terminal, then a fixed width, taking 0 as no answer.
 */
#include "state/terminal.h"

#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr std::int32_t default_terminal_width = 80;
// A terminal reports its width in 16 bits.
constexpr long widest_terminal = 65535;

// COLUMNS as a width: decimal digits alone, 1 to the widest terminal; else 0.
std::int32_t width_from_columns() {
    const char* columns = std::getenv("COLUMNS");
    // strtol would skip leading blanks and accept a sign, so the first character must be a digit.
    if (columns == nullptr || *columns < '0' || *columns > '9') {
        return 0;
    }
    char* end = nullptr;
    const long width = std::strtol(columns, &end, 10);
    // `80x` stops at the x and gives 0; an overflowing number comes back as LONG_MAX, above the
    // limit.
    return *end == '\0' && width >= 1 && width <= widest_terminal ? static_cast<std::int32_t>(width)
                                                                  : 0;
}

} // namespace

bool output_is_terminal() {
    static const bool terminal = isatty(STDOUT_FILENO) == 1;
    return terminal;
}

std::int32_t get_terminal_width() {
    if (const std::int32_t width = width_from_columns()) {
        return width;
    }
    winsize size{};
    // The call can succeed and still report 0 columns, when the size is unknown.
    if (output_is_terminal() && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return default_terminal_width;
}
