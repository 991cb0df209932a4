/*
 * Forks a child that becomes the program under test, with its arguments, environment, streams and
 * limits set from the options, and gathers its output and exit status. Descriptors are prepared
 * before the fork and the child rewires its own between fork and exec, so the limits and signal
 * settings never touch the test process. The parent must drop its copies of the writing ends
 * before it drains the output, and it waits for the child only after both streams have ended.
 * Failures in the parent's setup are thrown as exceptions, while a child that cannot start reports
 * status 127.
 */
#include "run_tevo.h"

#include "temp_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#ifndef TEVO_BINARY
#error "TEVO_BINARY names the program under test"
#endif

namespace tevo_test {

namespace {

// The message is built from errno, so this has to come straight after the call it judges, before
// anything else can overwrite errno.
void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    }
}

// Reads both pipes to their ends without letting either fill up, pausing
// `pause_microseconds` after each read of standard output.
void drain(int out_fd, int err_fd, int pause_microseconds, RunResult& result) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = (out_fd >= 0) + 1;
    if (out_fd < 0) {
        // poll skips an entry whose descriptor is negative, so marking a stream with -1 retires it
        // without reshuffling the arrays.
        fds[0].fd = -1;
    }
    char buffer[4096];
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            check(errno == EINTR, "poll");
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP may arrive without POLLIN once the writer has gone; the read must still
            // happen, since its result is what closes the stream and lets the loop end.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) {
                continue;
            }
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
                if (i == 0 && pause_microseconds > 0) {
                    usleep(static_cast<useconds_t>(pause_microseconds));
                }
            } else {
                // The descriptors passed in are closed here, at end of stream or on a read error,
                // so the caller must not close them again.
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

int open_terminal() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    check(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0, "pseudo-terminal");
    return master;
}

} // namespace

bool terminal_available() {
    // Takes the same steps as open_terminal, but answers false where that would throw, so a test
    // can ask first.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        return false;
    }
    const bool usable = grantpt(master) == 0 && unlockpt(master) == 0;
    close(master);
    return usable;
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary);
    file << content;
    check(file.good(), "write_file");
}

RunResult run_tevo(const RunOptions& options) {
    // Declared before the fork so that only the parent removes it: the child leaves
    // by exec or _exit, neither of which runs destructors.
    std::optional<TempFolder> scratch;
    if (options.cwd.empty()) {
        scratch.emplace();
    }
    const std::string cwd = scratch ? scratch->path() : options.cwd;
    std::map<std::string, std::string> env;
    // TZ goes in first so that an entry of the same name in options.env replaces it.
    if (options.set_tz) {
        env["TZ"] = "UTC";
    }
    for (const auto& [name, value] : options.env) {
        env[name] = value;
    }
    std::vector<std::string> env_strings;
    for (const auto& [name, value] : env) {
        env_strings.push_back(name + "=" + value);
    }

    int out_pipe[2] = {-1, -1};
    int err_pipe[2];
    const bool piped =
        options.out == RunOptions::Stdout::pipe && options.stdout_terminal_columns == 0;
    const bool broken = options.out == RunOptions::Stdout::broken_pipe;
    check(!(piped || broken) || pipe(out_pipe) == 0, "pipe");
    // The flag belongs to the open pipe end, not to the descriptor number, so it survives the
    // child's dup2 and exec. Asking for it without a piped standard output throws.
    check(!options.nonblocking_pipe || (piped && fcntl(out_pipe[1], F_SETFL, O_NONBLOCK) == 0),
          "a non-blocking pipe");
    // With the reading end closed before the fork, neither process holds one, so the child's first
    // write already finds the pipe broken.
    if (broken) {
        close(out_pipe[0]);
    }
    check(pipe(err_pipe) == 0, "pipe");
    const int terminal = options.stdin_terminal ? open_terminal() : -1;
    // ptsname may reuse one static buffer, so the name is copied before the output terminal asks
    // for its own.
    const std::string terminal_name = terminal >= 0 ? ptsname(terminal) : "";
    // The output terminal's far end is open before the fork, so that it never
    // reads as hung up before the child has it.
    const int out_terminal = options.stdout_terminal_columns > 0 ? open_terminal() : -1;
    int out_terminal_end = -1;
    if (out_terminal >= 0) {
        out_terminal_end = open(ptsname(out_terminal), O_RDWR | O_NOCTTY);
        check(out_terminal_end >= 0, "pseudo-terminal");
        termios mode{};
        check(tcgetattr(out_terminal_end, &mode) == 0, "tcgetattr");
        // Without raw mode the terminal would turn each "\n" written into "\r\n".
        cfmakeraw(&mode);
        check(tcsetattr(out_terminal_end, TCSANOW, &mode) == 0, "tcsetattr");
        winsize size{};
        size.ws_col = options.stdout_terminal_columns;
        size.ws_row = 24;
        check(ioctl(out_terminal_end, TIOCSWINSZ, &size) == 0, "TIOCSWINSZ");
    }

    const pid_t child = fork();
    check(child >= 0, "fork");
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(TEVO_BINARY)};
        for (const std::string& arg : options.args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : env_strings) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        const char* input = options.stdin_file.empty() ? "/dev/null" : options.stdin_file.c_str();
        const int in = terminal >= 0 ? open(terminal_name.c_str(), O_RDWR) : open(input, O_RDONLY);
        dup2(in, STDIN_FILENO);
        // A terminal for standard output overrides options.out by taking the pipe case, which then
        // picks the terminal's end.
        switch (out_terminal_end >= 0 ? RunOptions::Stdout::pipe : options.out) {
        case RunOptions::Stdout::pipe:
            dup2(out_terminal_end >= 0 ? out_terminal_end : out_pipe[1], STDOUT_FILENO);
            break;
        case RunOptions::Stdout::dev_full:
            dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
            break;
        case RunOptions::Stdout::closed:
            close(STDOUT_FILENO);
            break;
        case RunOptions::Stdout::broken_pipe:
            dup2(out_pipe[1], STDOUT_FILENO);
            break;
        }
        if (options.address_space_limit > 0) {
            const rlimit limit{options.address_space_limit, options.address_space_limit};
            setrlimit(RLIMIT_AS, &limit);
        }
        // The affinity set here is kept across exec. If processors 2 and 5 are allowed, the loop
        // stops at 2 and leaves only that one.
        if (options.one_processor) {
            cpu_set_t usable;
            CPU_ZERO(&usable);
            sched_getaffinity(0, sizeof usable, &usable);
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                if (CPU_ISSET(cpu, &usable)) {
                    CPU_ZERO(&usable);
                    CPU_SET(cpu, &usable);
                    sched_setaffinity(0, sizeof usable, &usable);
                    break;
                }
            }
        }
        // An ignored signal stays ignored across exec, so the default is restored whatever the
        // test process had set.
        signal(SIGPIPE, SIG_DFL);
        dup2(err_pipe[1], STDERR_FILENO);
        // This comes before execve, so a relative TEVO_BINARY would be looked up from the new
        // working folder.
        if (chdir(cwd.c_str()) != 0) {
            _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // A pipe reports its end only when every writing end is closed; a copy left open here would
    // keep drain waiting forever.
    if (piped || broken) {
        close(out_pipe[1]);
    }
    close(err_pipe[1]);
    if (out_terminal_end >= 0) {
        close(out_terminal_end);
    }
    RunResult result;
    // A terminal reads as ended (EIO) once the child has closed its end.
    drain(out_terminal >= 0 ? out_terminal
          : piped           ? out_pipe[0]
                            : -1,
          err_pipe[0], options.read_pause_microseconds, result);
    // Waiting before draining could deadlock: a child blocked on a full pipe would never exit.
    int status = 0;
    check(waitpid(child, &status, 0) == child, "waitpid");
    if (terminal >= 0) {
        close(terminal);
    }
    // An exit with 3 gives 3; death by SIGKILL, signal 9, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace tevo_test
