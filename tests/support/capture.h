// What a piece of code writes to standard output or standard error, caught at the
// file descriptor, so printf, std::cout and write(2) alike land in the result.
#pragma once

#include <functional>
#include <string>

namespace tevo_test {

// Runs `action` with descriptor 1 (2) sent to a scratch file and returns what it
// wrote there. Output buffered before the call still goes to the old target. Calls
// may nest; an assertion inside `action` that fails writes its message into the
// capture of standard output, so check results after the call.
std::string capture_stdout(const std::function<void()>& action);
std::string capture_stderr(const std::function<void()>& action);

struct Captured {
    std::string out;
    std::string err;
};

// Both at once, for code that must stay silent or that writes to both.
Captured capture_output(const std::function<void()>& action);

} // namespace tevo_test
