// Runs the built tevo program as a child process and collects what it wrote.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tevo_test {

struct RunOptions {
    std::vector<std::string> args;
    // The child's whole environment besides TZ=UTC (which a value here overrides).
    std::map<std::string, std::string> env;
    bool set_tz = true;
    // Working folder; empty for a fresh empty folder, so the fallback patterns find
    // nothing, removed when the run is over.
    std::string cwd;
    bool stdin_terminal = false; // standard input is a pseudo-terminal
    std::string stdin_file;      // else this file when not empty, else /dev/null
    // When above 0, standard output is a pseudo-terminal of this many columns (in
    // raw mode, so that what is read from it is what the program wrote) instead
    // of the choice below.
    unsigned short stdout_terminal_columns = 0;
    // Standard output: a pipe read to its end, /dev/full, a closed descriptor, or a
    // pipe whose reading end is already closed.
    enum class Stdout { pipe, dev_full, closed, broken_pipe } out = Stdout::pipe;
    // A pipe of standard output that is non-blocking (O_NONBLOCK) at the
    // program's end: a write that would block fails with EAGAIN.
    bool nonblocking_pipe = false;
    // A slow reader of standard output: after each read of at most 4 KiB it
    // pauses this long.
    int read_pause_microseconds = 0;
    // When above 0, the child's limit of address space (RLIMIT_AS), in bytes.
    unsigned long long address_space_limit = 0;
    // The child runs on one processor only, the first it may run on.
    bool one_processor = false;
};

struct RunResult {
    std::string out;
    std::string err;
    int status = -1; // exit status, or 128 + signal number
};

RunResult run_tevo(const RunOptions& options);

// Whether this machine can open a pseudo-terminal (some containers cannot).
bool terminal_available();

void write_file(const std::string& path, const std::string& content);

} // namespace tevo_test
