#include "library/library.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/text.h"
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

// A name is a library file when it ends in one of these, letter case ignored:
// it matches the pattern of a star and the suffix, whose star takes anything.
// ".vcf" is an address book (library/contacts.h).
constexpr std::size_t suffix_length = 4;
constexpr const char library_suffixes[][suffix_length + 1] = {
    ".own", ".all", ".jan", ".feb", ".mar", ".apr", ".may", ".jun",
    ".jul", ".aug", ".sep", ".oct", ".nov", ".dec", ".vcf",
};

void queue_matching(const char* path) {
    if (filename_matches(path)) {
        library_file_queue(path);
    }
}

// glob(3) for a pattern whose folder component holds wildcards. It passes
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
// last part of a pattern (a leading dot only by a dot) and pass the suffix
// filter, each written as `prefix` and the name, sorted as glob sorts
// (strcoll). The filter comes first, as it is cheaper and leaves out most names
// of a folder such as the current one; a path passes it as its name does, the
// prefix being empty or ending in a slash. Throws std::bad_alloc.
std::vector<std::string> list_library_files(const std::string& folder, const char* name_pattern,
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
            if (filename_matches(entry->d_name) &&
                fnmatch(name_pattern, entry->d_name, FNM_PERIOD) == 0) {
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

// Where `text` has a wildcard that no backslash escapes, or npos.
std::size_t first_wildcard(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '*' || text[i] == '?' || text[i] == '[') {
            return i;
        }
    }
    return std::string_view::npos;
}

// `text` with each backslash dropped and the character after it kept as it is.
std::string unescaped(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

// A pattern whose wildcards, if any, are all in its last component: the folder is
// listed here, as glob(3) would list it, but without the allocations inside the
// C library whose failure glibc's glob can turn into a double free. Backslashes
// escape as they do for glob. Returns false for a pattern it leaves to glob: a
// wildcard in a folder component, a doubled slash before the last component, an escaped
// slash or a backslash at the end.
bool expand_in_folder(const char* pattern) {
    const std::string_view whole(pattern);
    const std::size_t slash = whole.rfind('/');
    const bool has_folder = slash != std::string_view::npos;
    const std::string_view folder_part = has_folder ? whole.substr(0, slash) : std::string_view();
    const std::string_view name_part = has_folder ? whole.substr(slash + 1) : whole;
    if (first_wildcard(folder_part) != std::string_view::npos ||
        whole.find("\\/") != std::string_view::npos || whole.ends_with('\\') ||
        (has_folder && slash > 0 && whole[slash - 1] == '/')) {
        return false;
    }
    try {
        // The folder as the paths found in it begin: "./lib/" for "./lib/*".
        const std::string prefix = has_folder ? unescaped(folder_part) + "/" : std::string();
        if (first_wildcard(name_part) == std::string_view::npos) {
            // No wildcard: the name itself when something, a dangling link too,
            // is there.
            const std::string path = prefix + unescaped(name_part);
            struct stat status {};
            if (lstat(path.c_str(), &status) == 0) {
                queue_matching(path.c_str());
            }
            return true;
        }
        const std::string folder = !has_folder  ? std::string(".")
                                   : slash == 0 ? std::string("/")
                                                : prefix.substr(0, prefix.size() - 1);
        for (const std::string& path :
             list_library_files(folder, pattern + (whole.size() - name_part.size()), prefix)) {
            library_file_queue(path.c_str());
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
        const std::int32_t queued = libraries - queued_before;
        debug_trace("debug: searched pattern `%s`: %i library %s\n", pattern, queued,
                    queued == 1 ? "file" : "files");
    }
}

int filename_matches(const char* name) {
    const std::size_t length = std::strlen(name);
    if (length < suffix_length) {
        return 0;
    }
    const char* const end = name + length - suffix_length;
    for (const char* suffix : library_suffixes) {
        if (std::equal(suffix, suffix + suffix_length, end,
                       [](char s, char n) { return s == ascii_lower(n); })) {
            return 1;
        }
    }
    return 0;
}

void warn_unread_name(const char* path) {
    std::fprintf(
        stderr, "warning: `%s` not read: library files end in .own, .all or .jan ... .dec\n", path);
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
