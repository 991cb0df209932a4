#include "library/library.h"
#include "library/lls.h"
#include "state/state.h"

#include <cerrno>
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

// The expansion passes over a folder it cannot read; one it could not read for
// lack of memory may have held library files, and that loss is reported.
bool out_of_memory_in_folder = false;

int note_folder_error(const char*, int error) {
    if (error == ENOMEM) {
        out_of_memory_in_folder = true;
    }
    return 0;
}

} // namespace

void library_file_add(const char* pattern) {
    glob_t found{};
    out_of_memory_in_folder = false;
    const int result = glob(pattern, 0, note_folder_error, &found);
    if (result == GLOB_NOSPACE || out_of_memory_in_folder) {
        std::fprintf(stderr, "error: memory full; unable to expand `%s`\n", pattern);
        memory_exhausted = true;
    }
    if (result == 0) {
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
        memory_exhausted = true;
        return;
    }
    std::memcpy(copy, name, bytes);
    if (LLSnodeAddFrom(ListLibraries, &copy) != 0) {
        std::free(copy);
        std::fprintf(stderr, "error: memory full; unable to queue `%s`\n", name);
        memory_exhausted = true;
        return;
    }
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
