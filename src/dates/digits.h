// The decimal digits of dates as they are written: the test of a digit, the
// shape of a date text ("dddd-dd-dd") and the value of a run of digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The decimal digits 0 to 9.
constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Whether `text` has a digit where `shape` has 'd' and the same character
// elsewhere: has_shape("2003-06-14", "dddd-dd-dd").
constexpr bool has_shape(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (shape[i] == 'd' ? !is_digit(text[i]) : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

// The value of `digits`, each of them '0' to '9'. Domain: at most 9 digits.
constexpr std::int32_t digits_value(std::string_view digits) {
    constexpr std::int32_t decimal_base = 10;
    std::int32_t value = 0; // [0, 999,999,999]
    for (const char digit : digits) {
        value = value * decimal_base + (digit - '0');
    }
    return value;
}
