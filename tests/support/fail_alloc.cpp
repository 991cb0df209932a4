// Preloaded into the program under test, makes chosen allocations fail as if memory
// had run out. Allocations are counted from the moment the library is set up,
// after the loader's own, until the program's own exit handlers have run:
//   TEVO_FAIL_ALLOCATION=N        only the Nth allocation fails;
//   TEVO_FAIL_ALLOCATIONS_FROM=N  the Nth and every later one fail;
//   TEVO_ALLOCATION_COUNT=path    the number of allocations made is written to
//                                 `path` when the process ends normally.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* old, std::size_t size);
}

namespace {

long fail_at = 0;
long fail_from = 0;
// Counted by every thread of the program.
std::atomic<long> allocations{0};
bool armed = false;

long setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtol(value, nullptr, 10) : 0;
}

__attribute__((constructor)) void arm() {
    fail_at = setting("TEVO_FAIL_ALLOCATION");
    fail_from = setting("TEVO_FAIL_ALLOCATIONS_FROM");
    armed = true;
}

// What runs after the program's own exit handlers (the destructors of static
// objects, the coverage counters' dump of an instrumented build) is not the
// program's to keep. A handler registered just before main runs after the
// program's own and before those.
void disarm() {
    armed = false;
}

using Main = int (*)(int, char**, char**);
Main program_main = nullptr;

int main_disarmed_at_exit(int argc, char** argv, char** env) {
    std::atexit(disarm);
    return program_main(argc, argv, env);
}

__attribute__((destructor)) void write_count() {
    const char* path = std::getenv("TEVO_ALLOCATION_COUNT");
    armed = false;
    if (path == nullptr) {
        return;
    }
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%ld\n", allocations.load());
        std::fclose(file);
    }
}

bool fails() {
    if (!armed) {
        return false;
    }
    const long number = ++allocations;
    if (number == fail_at || (fail_from > 0 && number >= fail_from)) {
        errno = ENOMEM;
        return true;
    }
    return false;
}

} // namespace

extern "C" {

int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtld_fini)(), void* stack_end) {
    using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
    const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    program_main = main;
    return start(main_disarmed_at_exit, argc, argv, init, fini, rtld_fini, stack_end);
}

void* malloc(std::size_t size) {
    return fails() ? nullptr : __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    return fails() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* old, std::size_t size) {
    return fails() ? nullptr : __libc_realloc(old, size);
}
}
