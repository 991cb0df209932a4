/*
 * Runs commands through the shell and gives tests plain results: a yes or no from the exit status,
 * or rows of numbers parsed from the printed text.
 */
#include "reference.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

namespace tevo_test {

bool command_succeeds(const std::string& command) {
    const std::string quiet = command + " >/dev/null 2>&1";
    const int status = std::system(quiet.c_str());
    // A status of -1 means no child could be started; a command killed by a signal fails
    // WIFEXITED.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

template <class Number> std::vector<std::vector<Number>> numbers_of(const std::string& command) {
    std::vector<std::vector<Number>> table;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return table;
    }
    std::string line;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        std::istringstream words(line);
        std::vector<Number> numbers;
        // Stops at the first word that does not parse: "3 4 x 5" gives {3, 4}, and a blank line
        // gives an empty row.
        for (Number number{}; words >> number;) {
            numbers.push_back(number);
        }
        table.push_back(std::move(numbers));
        line.clear();
    }
    // A failed command loses its rows, so partial output never passes for a full table.
    if (pclose(pipe) != 0) {
        table.clear();
    }
    return table;
}

} // namespace

std::vector<std::vector<std::int64_t>> reference_table(const std::string& command) {
    return numbers_of<std::int64_t>(command);
}

std::vector<std::vector<double>> reference_reals(const std::string& command) {
    return numbers_of<double>(command);
}

bool skip_missing_references() {
    const char* no_skip = std::getenv("TEVO_NO_SKIP");
    return no_skip == nullptr || *no_skip == '\0';
}

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace tevo_test
