// The tables of the reference programs in oracles/: python3-ephem, the npm
// packages jalaali-js and lunar-javascript, and node's own ICU calendars, each run
// once for a whole table.
#pragma once

#include "reference.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tevo_test {

// Whether Python has the module `name` and whether Emacs runs, to skip a test.
inline bool python_module_present(const std::string& name) {
    return command_succeeds(shell_quoted(TEVO_PYTHON) + " -c 'import " + name + "'");
}

inline bool emacs_present() {
    return command_succeeds(shell_quoted(TEVO_EMACS) + " --batch --eval '(kill-emacs 0)'");
}

// The command that runs the Python script oracles/`script` with `arguments`.
inline std::string python_command(const std::string& script, const std::string& arguments) {
    return shell_quoted(TEVO_PYTHON) + " " +
           shell_quoted(std::string(TEVO_ORACLES) + "/" + script) + " " + arguments;
}

// The rows of the Emacs script oracles/`script` for every `stride`-th day from
// serial day number `first` to `last`.
inline std::vector<std::vector<std::int64_t>>
emacs_table(const std::string& script, std::int32_t first, std::int32_t last, std::int32_t stride) {
    return reference_table(shell_quoted(TEVO_EMACS) + " --batch -l " +
                           shell_quoted(std::string(TEVO_ORACLES) + "/" + script) + " " +
                           std::to_string(first) + " " + std::to_string(last) + " " +
                           std::to_string(stride) + " 2>/dev/null");
}

// The rows of oracles/ephem_table.py run with `arguments`; empty without ephem.
inline std::vector<std::vector<std::int64_t>> ephem_table(const std::string& arguments) {
    if (!python_module_present("ephem")) {
        return {};
    }
    return reference_table(python_command("ephem_table.py", arguments));
}

// The same with the fractions of the numbers kept, for moments.
inline std::vector<std::vector<double>> ephem_reals(const std::string& arguments) {
    if (!python_module_present("ephem")) {
        return {};
    }
    return reference_reals(python_command("ephem_table.py", arguments));
}

// The rows of oracles/npm_table.js run with `arguments`, the two packages installed
// into the build's own folder on first use (at the versions the tests were written
// against); empty without node and npm or without the registry.
inline std::vector<std::vector<std::int64_t>> npm_table(const std::string& arguments) {
    const std::string folder = TEVO_NPM_FOLDER;
    const std::string modules = shell_quoted(folder + "/node_modules");
    const std::string install =
        "mkdir -p " + shell_quoted(folder) + " && cd " + shell_quoted(folder) +
        " && { [ -d node_modules/jalaali-js ] && [ -d node_modules/lunar-javascript ] || "
        "flock .lock npm install --no-save --no-audit --no-fund --silent jalaali-js@2.0.1 "
        "lunar-javascript@1.7.7; }";
    if (!command_succeeds(install)) {
        return {};
    }
    return reference_table("NODE_PATH=" + modules + " node " +
                           shell_quoted(std::string(TEVO_ORACLES) + "/npm_table.js") + " " +
                           arguments);
}

// The rows of oracles/icu_table.js for node's built-in ICU calendar `calendar`,
// every `stride`-th day from serial day number `first` to `last`; empty without
// node or without that calendar in its ICU.
inline std::vector<std::vector<std::int64_t>>
icu_table(const std::string& calendar, std::int32_t first, std::int32_t last, std::int32_t stride) {
    return reference_table("node " + shell_quoted(std::string(TEVO_ORACLES) + "/icu_table.js") +
                           " " + shell_quoted(calendar) + " " + std::to_string(first) + " " +
                           std::to_string(last) + " " + std::to_string(stride) + " 2>/dev/null");
}

} // namespace tevo_test
