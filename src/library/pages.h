// The system's pages of memory, and sizes and addresses rounded to whole pages
// or to whole steps of several pages, as mappings and their drops take them.
#pragma once

#include <cstddef>
#include <unistd.h>

// The size of a page of memory, in bytes, asked of the system once.
inline std::size_t page_size() {
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// `value` rounded down to a multiple of `step` (> 0).
constexpr std::size_t round_down(std::size_t value, std::size_t step) {
    return value / step * step;
}

// `value` rounded up to a multiple of `step` (> 0); `value` is at most
// SIZE_MAX - step + 1.
constexpr std::size_t round_up(std::size_t value, std::size_t step) {
    return round_down(value + step - 1, step);
}
