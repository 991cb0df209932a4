// The input is a command line: its NUL bytes separate the arguments, so that an
// input without one is a single argument. They are handled in order from the
// driver's start-up state until one ends the run, as tevo handles its own.
//
// Each input is handled in an empty folder of the process's own, where a
// relative name finds nothing; what an absolute name or a "lib" pattern finds
// elsewhere is queued, and released after each input. Between inputs the working
// folder is the one the fuzzer was started in, so that relative corpus folders
// still work; a crash, though, is written while the empty folder is current, so
// -artifact_prefix wants an absolute path.
#include "fuzz_support.h"

#include "front/calendar_lines.h"
#include "front/command_line.h"
#include "library/lls.h"
#include "state/state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

using tevo_fuzz::check;

namespace {

// Arguments act on each other in small groups (a trace switched on before a
// forced date, -c before +cgr); longer command lines mostly cost time.
constexpr int most_arguments = 8;

std::string empty_folder;
int start_folder = -1;

void leave_empty_folder() {
    if (!empty_folder.empty()) {
        rmdir(empty_folder.c_str());
    }
}

// A "lib" pattern is expanded in full before a name is filtered, which is the
// program's way; but a pattern with wildcards in two components or more
// ("/*/*/*", ".*/.*/.*") that can leave the empty folder, being absolute or
// holding a dot (".." climbs, and ".*" matches "." and "..", so a run of them
// doubles at every step), walks the file system of the machine, and an input
// gets stuck there instead of testing the command line. Such inputs are passed
// over. The test is wider than the program's own switch test: any argument of
// that form counts.
bool walks_the_file_system(const char* argument) {
    const std::size_t length = std::strlen(argument);
    constexpr std::size_t name_start = 5;
    if (length <= name_start || std::strchr("/-+", argument[0]) == nullptr ||
        strncasecmp(argument + 1, "lib", 3) != 0) {
        return false;
    }
    const std::string name(argument + name_start);
    if (name[0] != '/' && name.find('.') == std::string::npos) {
        return false;
    }
    int wild_components = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string component = name.substr(start, end - start);
        wild_components += component.find_first_of("*?[") != std::string::npos ? 1 : 0;
        start = end + 1;
    }
    return wild_components > 1;
}

bool ends_the_run(ArgumentAction action) {
    switch (action) {
    case ArgumentAction::go_on:
        return false;
    case ArgumentAction::help:
    case ArgumentAction::version:
    case ArgumentAction::usage_error:
        return true;
    }
    tevo_fuzz::fail("an argument's action is one of the four");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tevo_fuzz::start_process();
    tevo_fuzz::start_lists();
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr ? temporary : "/tmp") + "/tevo-fuzz-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr, "an empty folder");
    empty_folder = pattern;
    std::atexit(leave_empty_folder);
    start_folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    check(start_folder >= 0, "the starting folder is kept");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy with an end mark, so that the last argument ends like the others.
    const std::string line(reinterpret_cast<const char*>(data), size);
    const char* const end = line.c_str() + line.size();
    const char* argument = line.c_str();
    for (int i = 0; i < most_arguments && argument <= end; ++i) {
        if (walks_the_file_system(argument)) {
            return -1; // kept out of the corpus
        }
        argument += std::strlen(argument) + 1;
    }

    tevo_fuzz::reset_state();
    opts |= default_calendar_bits();
    check(chdir(empty_folder.c_str()) == 0, "the empty folder is the working folder");
    argument = line.c_str();
    std::vector<char*> handled;
    for (int i = 0; i < most_arguments && argument <= end; ++i) {
        const ArgumentAction action = handle_argument(argument);
        handled.push_back(const_cast<char*>(argument));
        check((opts & ~switch_bits()) == 0, "only the bits of a switch are ever set");
        check(tevo_fuzz::count_items<char*>(ListLibraries) == libraries,
              "one queued name for every name counted");
        check(mopts.days_ahead >= 0 && mopts.days_ahead <= most_days_ahead,
              "the days ahead lie in [0, 366]");
        check((mopts.json == 0 || mopts.json == 1) && (mopts.ics == 0 || mopts.ics == 1) &&
                  (mopts.ages == 0 || mopts.ages == 1),
              "the JSON, feed and ages flags are 0 or 1");
        if (ends_the_run(action)) {
            break;
        }
        check(json_asked(static_cast<int>(handled.size()), handled.data()) == (mopts.json != 0),
              "the output frame's choice of JSON agrees with the switches");
        check(ics_asked(static_cast<int>(handled.size()), handled.data()) == (mopts.ics != 0),
              "the output frame's choice of the feed agrees with the switches");
        check(mopts.json == 0 || mopts.ics == 0, "one document at a time");
        argument += std::strlen(argument) + 1;
    }
    tevo_fuzz::release_queue();
    check(fchdir(start_folder) == 0, "back in the starting folder");
    return 0;
}
