// Times two commands run for run in turn, so that a change of load on the
// machine weighs on both alike, and writes their times as hyperfine's JSON
// export does (the fields bench/report.py reads: each command's name, median,
// mean and times, in seconds), with the processor time of each run (user and
// system, from wait4) beside them as "cpu_median" and "cpu_times".
//
//   interleave RUNS WARMUP JSON NAME_A COMMAND_A NAME_B COMMAND_B
//
// A command is split into words at blanks; a backslash keeps the character
// after it (as printf %q writes a path). Each run has no input, its output
// drained from a pipe in blocks of 128 KiB, as cat reads, and its error output
// thrown away; a run that fails ends the timing with exit status 1.
//
// Two leading forms are done here rather than by a program of their own, whose
// start would be timed with the command: `taskset -c N` runs the command on
// processor N only (the timer itself stays free to run anywhere), and `env -i`
// followed by NAME=VALUE words runs it with only those in its environment.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::vector<std::string> words_of(const char* command) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    for (const char* p = command; *p != '\0'; ++p) {
        if (*p == ' ') {
            if (in_word) {
                words.push_back(word);
                word.clear();
                in_word = false;
            }
            continue;
        }
        if (*p == '\\' && p[1] != '\0') {
            ++p;
        }
        word += *p;
        in_word = true;
    }
    if (in_word) {
        words.push_back(word);
    }
    return words;
}

// A command with its leading `taskset -c N` and `env -i NAME=VALUE...` taken
// off: the words to run, the processor to run them on (-1: any) and, when
// `env -i` was given, the whole environment.
struct Command {
    std::vector<std::string> words;
    int processor = -1;
    bool own_environment = false;
    std::vector<std::string> environment;
};

Command command_of(const char* text) {
    Command command;
    std::vector<std::string> words = words_of(text);
    std::size_t first = 0;
    if (words.size() > 3 && words[0] == "taskset" && words[1] == "-c") {
        command.processor = std::atoi(words[2].c_str());
        first = 3;
    }
    if (words.size() > first + 2 && words[first] == "env" && words[first + 1] == "-i") {
        command.own_environment = true;
        for (first += 2; first < words.size() && words[first].find('=') != std::string::npos;
             ++first) {
            command.environment.push_back(words[first]);
        }
    }
    command.words.assign(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
    return command;
}

std::vector<char*> pointers_to(const std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (const std::string& word : words) {
        pointers.push_back(const_cast<char*>(word.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

double seconds_of(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

struct Times {
    double wall = -1; // negative when the run failed
    double processor = 0;
};

// The times one run of `command` took.
Times timed_run(const Command& command) {
    std::vector<char*> argv = pointers_to(command.words);
    std::vector<char*> envp = pointers_to(command.environment);
    int ends[2];
    if (pipe(ends) != 0) {
        return Times{};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    // The child takes the affinity it is spawned with; the timer takes its own
    // back at once, so that draining the pipe never waits for the processor.
    cpu_set_t own;
    CPU_ZERO(&own);
    if (command.processor >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(command.processor, &one);
        if (sched_getaffinity(0, sizeof own, &own) != 0 ||
            sched_setaffinity(0, sizeof one, &one) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            close(ends[0]);
            close(ends[1]);
            return Times{};
        }
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(),
                                     command.own_environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    // Failing to take it back would time every later run on one processor.
    if (command.processor >= 0 && sched_setaffinity(0, sizeof own, &own) != 0) {
        std::perror("interleave: sched_setaffinity");
        std::exit(1);
    }
    close(ends[1]);
    static char block[128 * 1024];
    while (spawned == 0 && read(ends[0], block, sizeof block) > 0) {
    }
    close(ends[0]);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return Times{};
    }
    const auto end = std::chrono::steady_clock::now();
    return Times{std::chrono::duration<double>(end - start).count(),
                 seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime)};
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t half = times.size() / 2;
    return times.size() % 2 == 1 ? times[half] : (times[half - 1] + times[half]) / 2;
}

void write_times(std::FILE* out, const std::vector<double>& times) {
    for (std::size_t i = 0; i < times.size(); ++i) {
        std::fprintf(out, "%s%.9f", i == 0 ? "" : ", ", times[i]);
    }
}

void write_result(std::FILE* out, const char* name, const std::vector<double>& times,
                  const std::vector<double>& processor) {
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
    std::fputs("{\"command\": \"", out);
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '"' || *p == '\\') {
            std::fputc('\\', out);
        }
        std::fputc(*p, out);
    }
    std::fprintf(out, "\", \"median\": %.9f, \"mean\": %.9f, \"times\": [", median(times), mean);
    write_times(out, times);
    std::fprintf(out, "], \"cpu_median\": %.9f, \"cpu_times\": [", median(processor));
    write_times(out, processor);
    std::fputs("]}", out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fputs("usage: interleave RUNS WARMUP JSON NAME_A COMMAND_A NAME_B COMMAND_B\n",
                   stderr);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int warmup = std::atoi(argv[2]);
    const Command commands[2] = {command_of(argv[5]), command_of(argv[7])};
    const char* const names[2] = {argv[4], argv[6]};
    std::vector<double> times[2];
    std::vector<double> processor[2];
    for (int run = -warmup; run < runs; ++run) {
        for (int c = 0; c < 2; ++c) {
            const Times taken = commands[c].words.empty() ? Times{} : timed_run(commands[c]);
            if (taken.wall < 0) {
                std::fprintf(stderr, "interleave: `%s` failed\n", argv[c == 0 ? 5 : 7]);
                return 1;
            }
            if (run >= 0) {
                times[c].push_back(taken.wall);
                processor[c].push_back(taken.processor);
            }
        }
    }
    std::FILE* out = std::fopen(argv[3], "w");
    if (out == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    std::fputs("{\"results\": [", out);
    write_result(out, names[0], times[0], processor[0]);
    std::fputs(", ", out);
    write_result(out, names[1], times[1], processor[1]);
    std::fputs("]}\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
