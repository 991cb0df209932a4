#include "library/library.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/trace.h"
#include "state/state.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <glob.h>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

// A name is a library file when it matches one of these, letter case ignored.
constexpr const char* library_suffixes[] = {
    "*.own", "*.all", "*.jan", "*.feb", "*.mar", "*.apr", "*.may",
    "*.jun", "*.jul", "*.aug", "*.sep", "*.oct", "*.nov", "*.dec",
};

void queue_matching(const char* path) {
    if (filename_matches(path)) {
        library_file_queue(path);
    }
}

bool has_wildcard(std::string_view text) {
    return text.find_first_of("*?[") != std::string_view::npos;
}

// glob(3) for a pattern whose folder part holds wildcards or escapes. It passes
// over a folder it cannot read; one it could not read for lack of memory may
// have held library files, and that loss is reported.
bool out_of_memory_in_folder = false;

int note_folder_error(const char*, int error) {
    if (error == ENOMEM) {
        out_of_memory_in_folder = true;
    }
    return 0;
}

void expand_with_glob(const char* pattern) {
    glob_t found{};
    out_of_memory_in_folder = false;
    const int result = glob(pattern, 0, note_folder_error, &found);
    if (result == GLOB_NOSPACE || out_of_memory_in_folder) {
        note_loss(Loss::pattern);
    }
    if (result == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
            queue_matching(found.gl_pathv[i]);
        }
    }
    globfree(&found);
}

// The paths of `folder` whose names match `name_pattern` as glob(3) matches the
// last part of a pattern (a leading dot only by a dot), each written as `prefix`
// and the name, sorted as glob sorts (strcoll). Throws std::bad_alloc.
std::vector<std::string> list_folder(const std::string& folder, const char* name_pattern,
                                     std::string_view prefix) {
    std::vector<std::string> paths;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        if (errno == ENOMEM) {
            throw std::bad_alloc();
        }
        return paths; // no such folder, or not readable: nothing, as glob finds
    }
    try {
        while (const dirent* entry = readdir(listing)) {
            if (fnmatch(name_pattern, entry->d_name, FNM_PERIOD) == 0) {
                std::string path(prefix);
                path += entry->d_name;
                paths.push_back(std::move(path));
            }
        }
    } catch (const std::bad_alloc&) {
        closedir(listing);
        throw;
    }
    closedir(listing);
    std::sort(paths.begin(), paths.end(), [](const std::string& x, const std::string& y) {
        return std::strcoll(x.c_str(), y.c_str()) < 0;
    });
    return paths;
}

// A pattern whose wildcards, if any, are all in its last part, without escapes:
// the folder is listed here, which glob(3) would do too, but with no allocation
// inside the C library whose failure glibc's glob can turn into a double free.
// Returns false for a pattern it leaves to glob.
bool expand_in_folder(const char* pattern) {
    const std::string_view whole(pattern);
    const std::size_t slash = whole.rfind('/');
    const bool has_folder = slash != std::string_view::npos;
    const std::string_view folder_part = has_folder ? whole.substr(0, slash) : std::string_view();
    if (whole.find('\\') != std::string_view::npos || has_wildcard(folder_part) ||
        (has_folder && slash > 0 && whole[slash - 1] == '/')) {
        return false;
    }
    const char* name_pattern = pattern + (has_folder ? slash + 1 : 0);
    if (!has_wildcard(name_pattern)) {
        // No wildcard: the name itself when something, a dangling link too, is there.
        struct stat status {};
        if (lstat(pattern, &status) == 0) {
            queue_matching(pattern);
        }
        return true;
    }
    try {
        const std::string folder = !has_folder  ? std::string(".")
                                   : slash == 0 ? std::string("/")
                                                : std::string(folder_part);
        for (const std::string& path :
             list_folder(folder, name_pattern, whole.substr(0, has_folder ? slash + 1 : 0))) {
            queue_matching(path.c_str());
        }
    } catch (const std::bad_alloc&) {
        note_loss(Loss::pattern);
    }
    return true;
}

} // namespace

void library_file_add(const char* pattern) {
    const std::int32_t queued_before = libraries;
    if (!expand_in_folder(pattern)) {
        expand_with_glob(pattern);
    }
    if (mopts.debug) {
        debug_trace("debug: searched pattern `%s`: %i library files\n", pattern,
                    libraries - queued_before);
    }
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
        note_loss(Loss::library_name);
        return;
    }
    std::memcpy(copy, name, bytes);
    if (LLSnodeAddFrom(ListLibraries, &copy) != 0) {
        std::free(copy);
        note_loss(Loss::library_name);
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
