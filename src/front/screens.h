// The fixed screens. Both ending screens print the banner first and leave through
// the normal process exit, so the clean-up registered at start-up runs.
#pragma once

#include <cstdint>

void show_banner();
// The usage screen; exit status 1 when `code` is not 0, else 0.
[[noreturn]] void show_usage(std::int32_t code);
// The version screen; exit status 0.
[[noreturn]] void show_version();
