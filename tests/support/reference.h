// Reference programs that the tests hold the calendars against: each is run once
// for a whole table of days and its output read in one pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tevo_test {

// Whether `command`, run by the shell with its output discarded, succeeds: the
// test of a reference program's presence.
bool command_succeeds(const std::string& command);

// The lines `command` writes to standard output, each split into its numbers at
// white space; empty when it fails or writes nothing. Whole numbers, or numbers
// with fractions.
std::vector<std::vector<std::int64_t>> reference_table(const std::string& command);
std::vector<std::vector<double>> reference_reals(const std::string& command);

// A reference missing from this machine skips the test, unless TEVO_NO_SKIP is set
// in the environment, as in CI: then it fails.
bool skip_missing_references();

// `text` quoted for the shell.
std::string shell_quoted(const std::string& text);

} // namespace tevo_test

// Skips or fails the running test when `present` is false.
#define TEVO_REQUIRE_REFERENCE(present, what)                                                      \
    do {                                                                                           \
        if (!(present)) {                                                                          \
            if (tevo_test::skip_missing_references()) {                                            \
                GTEST_SKIP() << what << " is not installed";                                       \
            }                                                                                      \
            FAIL() << what << " is not installed, and TEVO_NO_SKIP is set";                        \
        }                                                                                          \
    } while (false)
