/*
 * Formats a number with digit groups by writing its digits backward from the end of the caller's
 * buffer, then sliding the finished text to the front.
 */
#include "front/commafmt.h"

#include <cstring>

namespace {
constexpr int digits_per_group = 3;
constexpr char separator = ',';
} // namespace

std::uint32_t commafmt(char* buffer, std::int32_t size, std::int32_t number) {
    if (size < 2) {
        if (size == 1) {
            buffer[0] = '\0';
        }
        return 0;
    }
    const std::int32_t room = size - 1; // one byte for the terminator
    const bool negative = number < 0;
    // The magnitude in unsigned arithmetic holds the most negative number too.
    std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);

    // Built leftward from the end of the room.
    char* const end = buffer + room;
    char* start = end;
    int digits = 0;
    for (;;) {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        if (magnitude == 0) {
            break;
        }
        if (start == buffer) {
            buffer[0] = '\0';
            return 0;
        }
        // Reached only while digits remain, so no separator can lead the text: 123456 gives
        // "123,456", not ",123,456".
        if (++digits % digits_per_group == 0) {
            *--start = separator;
            // A separator in the first byte leaves no room for the digit that must still follow.
            if (start == buffer) {
                buffer[0] = '\0';
                return 0;
            }
        }
    }
    if (negative) {
        if (start == buffer) {
            buffer[0] = '\0';
            return 0;
        }
        *--start = '-';
    }
    const auto length = static_cast<std::uint32_t>(end - start);
    // The text and its destination overlap when the unused space before it is shorter than the
    // text, hence memmove.
    std::memmove(buffer, start, length);
    buffer[length] = '\0';
    return length;
}
