// Preloaded into the program under test, makes chosen allocations fail as if memory
// had run out. Allocations are counted from the moment the library is set up,
// after the loader's own:
//   TEVO_FAIL_ALLOCATION=N        only the Nth allocation fails;
//   TEVO_FAIL_ALLOCATIONS_FROM=N  the Nth and every later one fail;
//   TEVO_ALLOCATION_COUNT=path    the number of allocations made is written to
//                                 `path` when the process ends normally.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* old, std::size_t size);
}

namespace {

long fail_at = 0;
long fail_from = 0;
long allocations = 0;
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

__attribute__((destructor)) void write_count() {
    const char* path = std::getenv("TEVO_ALLOCATION_COUNT");
    armed = false;
    if (path == nullptr) {
        return;
    }
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%ld\n", allocations);
        std::fclose(file);
    }
}

bool fails() {
    if (!armed) {
        return false;
    }
    ++allocations;
    if (allocations == fail_at || (fail_from > 0 && allocations >= fail_from)) {
        errno = ENOMEM;
        return true;
    }
    return false;
}

} // namespace

extern "C" {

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
