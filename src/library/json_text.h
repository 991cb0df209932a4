// The pieces of JSON text the report writes: a string and an ISO 8601 date.
#pragma once

#include <cstdint>
#include <string>

// `text` as a JSON string with its quotes: '"', '\' and every control character
// (C0, DEL and the C1 controls) escaped, and each byte that is not valid
// UTF-8 replaced by U+FFFD, so that the result is valid UTF-8 and valid JSON
// whatever the bytes.
std::string json_string(const char* text);

// The date in ISO 8601 form, the historical `year` (no year 0) written as an
// astronomical one.
std::string iso_date(std::int32_t year, std::int32_t month, std::int32_t day);
