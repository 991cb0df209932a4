// The tables of the reference programs in oracles/, python3-ephem and node's own
// ICU calendars run once for a whole table, and the tables of the npm packages
// jalaali-js and lunar-javascript checked in under tables/ (oracles/npm_tables.sh
// writes them, and the opt-in test of the label `npm` holds them to the packages).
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

// The rows of the checked-in table tables/`name`, its lines of comment left out.
inline std::vector<std::vector<std::int64_t>> checked_in_table(const std::string& name) {
    return reference_table("sed '/^#/d' " + shell_quoted(std::string(TEVO_TABLES) + "/" + name));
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
