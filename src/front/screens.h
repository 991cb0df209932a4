// The fixed screens. Both ending screens print the banner first and leave through
// the normal process exit, so the clean-up registered at start-up runs.
#pragma once

#include <cstdint>
#include <string>

void show_banner();
// The usage screen; exit status 1 when `code` is not 0, else 0.
[[noreturn]] void show_usage(std::int32_t code);
// The version screen; exit status 0.
[[noreturn]] void show_version();

// Names a mistake of the command line on standard error ("tevo: " and
// `message`) and keeps it: the usage screen that the mistake causes repeats it
// as its last line, on standard error, where it stays in view below the screen.
void name_mistake(const std::string& message);

// With the JSON report asked for (`json`) outside a web server's gateway, the
// screens go to standard error and standard output gets one JSON document
// alone: {"error": MESSAGE} after a mistake, {} after a
// screen that was asked for. Set before the arguments take effect.
void screens_in_json(bool json);
// With screens_in_json set, writes {"error": MESSAGE} to standard output, for a
// mistake that ends the run without a screen; else nothing.
void json_error(const std::string& message);
