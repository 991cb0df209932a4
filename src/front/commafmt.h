#pragma once

#include <cstdint>

// Writes `number` with a "," between every three digits (-1,234,567) into `buffer`
// of `size` bytes. Returns the length of the text, or 0 with the empty string in
// the buffer when the text and its terminator do not fit (nothing is written when
// `size` is 0 or less).
std::uint32_t commafmt(char* buffer, std::int32_t size, std::int32_t number);
