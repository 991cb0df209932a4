// Times two commands run for run in turn, so that a change of load on the
// machine weighs on both alike, and writes their times as hyperfine's JSON
// export does (the fields bench/report.py reads: each command's name, median,
// mean and times, in seconds).
//
//   interleave RUNS WARMUP JSON NAME_A COMMAND_A NAME_B COMMAND_B
//
// A command is split into words at blanks; a backslash keeps the character
// after it (as printf %q writes a path). Each run has no input, its output
// drained from a pipe in blocks of 128 KiB, as cat reads, and its error output
// thrown away; a run that fails ends the timing with exit status 1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <spawn.h>
#include <string>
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

// Seconds one run of `words` took, or a negative number when it failed.
double timed_run(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    int ends[2];
    if (pipe(ends) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    static char block[128 * 1024];
    while (spawned == 0 && read(ends[0], block, sizeof block) > 0) {
    }
    close(ends[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t half = times.size() / 2;
    return times.size() % 2 == 1 ? times[half] : (times[half - 1] + times[half]) / 2;
}

void write_result(std::FILE* out, const char* name, const std::vector<double>& times) {
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
    std::fputs("{\"command\": \"", out);
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '"' || *p == '\\') {
            std::fputc('\\', out);
        }
        std::fputc(*p, out);
    }
    std::fprintf(out, "\", \"median\": %.9f, \"mean\": %.9f, \"times\": [", median(times), mean);
    for (std::size_t i = 0; i < times.size(); ++i) {
        std::fprintf(out, "%s%.9f", i == 0 ? "" : ", ", times[i]);
    }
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
    const std::vector<std::string> commands[2] = {words_of(argv[5]), words_of(argv[7])};
    const char* const names[2] = {argv[4], argv[6]};
    std::vector<double> times[2];
    for (int run = -warmup; run < runs; ++run) {
        for (int c = 0; c < 2; ++c) {
            const double seconds = commands[c].empty() ? -1 : timed_run(commands[c]);
            if (seconds < 0) {
                std::fprintf(stderr, "interleave: `%s` failed\n", argv[c == 0 ? 5 : 7]);
                return 1;
            }
            if (run >= 0) {
                times[c].push_back(seconds);
            }
        }
    }
    std::FILE* out = std::fopen(argv[3], "w");
    if (out == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    std::fputs("{\"results\": [", out);
    write_result(out, names[0], times[0]);
    std::fputs(", ", out);
    write_result(out, names[1], times[1]);
    std::fputs("]}\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
