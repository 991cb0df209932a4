#include "library/library.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/path_pattern.h"
#include "library/text.h"
#include "library/trace.h"
#include "state/state.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fnmatch.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name is a library file when it ends in one of these, letter case ignored:
// it matches the pattern of a star and the suffix, whose star takes anything.
// ".vcf" is an address book (library/contacts.h).
constexpr std::size_t suffix_length = 4;
constexpr const char library_suffixes[][suffix_length + 1] = {
    ".own", ".all", ".jan", ".feb", ".mar", ".apr", ".may", ".jun",
    ".jul", ".aug", ".sep", ".oct", ".nov", ".dec", ".vcf",
};

// Queues the paths `pattern` names that pass the suffix filter and `admit`; the
// folders among `known` are not listed again.
void queue_expanded(const char* pattern, bool (*admit)(const char* path),
                    const std::vector<FolderNames>& known = {}) {
    const std::int32_t queued_before = libraries;
    try {
        for (const std::string& path : expand_path_pattern(pattern, filename_matches, known)) {
            if (filename_matches(path.c_str()) != 0 && admit(path.c_str())) {
                library_file_queue(path.c_str());
            }
        }
    } catch (const std::bad_alloc&) {
        note_loss(Loss::pattern);
    }
    if (mopts.debug) {
        const std::int32_t queued = libraries - queued_before;
        debug_trace("debug: searched pattern `%s`: %i library %s\n", pattern, queued,
                    queued == 1 ? "file" : "files");
    }
}

// What is found in the site or personal folder: a file and its folder as cron
// and sudo judge theirs. Anyone who may write to either could put events in
// another's report, or, by a link, have it print a file only its reader may
// read.
constexpr mode_t written_by_others = S_IWGRP | S_IWOTH;

// Why the owner or the mode of `status` makes it untrusted, or null.
const char* distrust(const struct stat& status, const char* owned, const char* written) {
    if (status.st_uid != 0 && status.st_uid != geteuid()) {
        return owned;
    }
    return (status.st_mode & written_by_others) != 0 ? written : nullptr;
}

// The folder of `path`: what its last "/" ends, "/" itself for a path in the
// root, "." for a bare name.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Why the file at `path` is not read, or null. Throws std::bad_alloc.
const char* untrusted_because(const char* path) {
    struct stat file {};
    if (stat(path, &file) != 0) {
        return "it leads to no file";
    }
    if (!S_ISREG(file.st_mode)) {
        return "it is no regular file";
    }
    if (const char* why = distrust(file, "it belongs to neither root nor you",
                                   "others than its owner may write to it")) {
        return why;
    }
    if (file.st_size > largest_folder_file) {
        return "it is larger than 64 MiB";
    }
    // The folder the name is in, and the folder of the file it leads to.
    char target[PATH_MAX];
    if (realpath(path, target) == nullptr) {
        if (errno == ENOMEM) {
            throw std::bad_alloc();
        }
        return "its folder cannot be found";
    }
    for (const std::string& folder : {folder_of(path), folder_of(target)}) {
        struct stat holder {};
        if (stat(folder.c_str(), &holder) != 0) {
            return "its folder cannot be found";
        }
        if (const char* why = distrust(holder, "its folder belongs to neither root nor you",
                                       "others than its owner may write to its folder")) {
            return why;
        }
    }
    return nullptr;
}

bool admit_any(const char*) {
    return true;
}

bool admit_trusted(const char* path) {
    const char* why = untrusted_because(path);
    if (why != nullptr) {
        std::fprintf(stderr, "warning: `%s` not read: %s\n", path, why);
    }
    return why == nullptr;
}

} // namespace

void library_file_add(const char* pattern) {
    queue_expanded(pattern, admit_any);
}

void library_folder_add(const char* pattern, const std::vector<FolderNames>& known) {
    queue_expanded(pattern, admit_trusted, known);
}

void library_folder_add(const char* pattern) {
    queue_expanded(pattern, admit_trusted);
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

namespace {

// The folder of the installed almanac's pattern, with its final "/".
std::string shipped_folder;

} // namespace

void library_set_shipped_pattern(const char* pattern) {
    const char* slash = std::strrchr(pattern, '/');
    shipped_folder.assign(pattern, slash == nullptr ? 0 : slash - pattern + 1);
}

bool library_file_shipped(const char* path) {
    if (shipped_folder.empty() ||
        std::strncmp(path, shipped_folder.c_str(), shipped_folder.size()) != 0) {
        return false;
    }
    // A ".." that leads out of the folder again names a file outside it.
    const char* rest = path + shipped_folder.size();
    return std::strncmp(rest, "../", 3) != 0 && std::strstr(rest, "/../") == nullptr;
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
