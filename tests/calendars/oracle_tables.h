// The tables of the reference programs in oracles/: python3-ephem and the npm
// packages jalaali-js and lunar-javascript, each run once for a whole table.
#pragma once

#include "reference.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tevo_test {

// The rows of oracles/ephem_table.py run with `arguments`; empty without ephem.
inline std::vector<std::vector<std::int64_t>> ephem_table(const std::string& arguments) {
    if (!command_succeeds(shell_quoted(TEVO_PYTHON) + " -c 'import ephem'")) {
        return {};
    }
    return reference_table(shell_quoted(TEVO_PYTHON) + " " +
                           shell_quoted(std::string(TEVO_ORACLES) + "/ephem_table.py") + " " +
                           arguments);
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

} // namespace tevo_test
