#include "library/library.h"
#include "library/lls.h"
#include "state/state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fnmatch.h>
#include <glob.h>
#include <sys/stat.h>

namespace {

// A name is a library file when it matches one of these, letter case ignored.
constexpr const char* library_suffixes[] = {
    "*.own", "*.all", "*.jan", "*.feb", "*.mar", "*.apr", "*.may",
    "*.jun", "*.jul", "*.aug", "*.sep", "*.oct", "*.nov", "*.dec",
};

} // namespace

void library_file_add(const char* pattern) {
    glob_t found{};
    if (glob(pattern, 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
            if (filename_matches(found.gl_pathv[i])) {
                library_file_queue(found.gl_pathv[i]);
            }
        }
    }
    globfree(&found);
}

int filename_matches(const char* name) {
    for (const char* suffix : library_suffixes) {
        if (fnmatch(suffix, name, FNM_CASEFOLD) == 0) {
            return 1;
        }
    }
    return 0;
}

void library_file_queue(const char* name) {
    const std::size_t bytes = std::strlen(name) + 1;
    char* copy = static_cast<char*>(std::malloc(bytes));
    if (copy == nullptr) {
        std::fprintf(stderr, "error: unable to allocate memory (%i bytes)\n",
                     static_cast<int>(bytes));
        return;
    }
    std::memcpy(copy, name, bytes);
    LLSnodeAddFrom(ListLibraries, &copy);
    ++libraries;
}

int file_exists(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISREG(status.st_mode) ? 1 : 0;
}

int resource_exists(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 ? 1 : 0;
}
