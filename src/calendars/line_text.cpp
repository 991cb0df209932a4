/*
 * Prints twice, first only to measure the text, then into a string of exactly that size.
 */
#include "calendars/line_text.h"

#include <cstdarg>
#include <cstdio>

std::string line_text(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    // The measuring pass uses up its list, so the second pass needs its own.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}
