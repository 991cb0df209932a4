#include "library/path_pattern.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <new>
#include <string_view>
#include <sys/stat.h>

namespace {

bool is_wildcard(std::string_view component) {
    for (std::size_t i = 0; i < component.size(); ++i) {
        if (component[i] == '\\') {
            ++i;
        } else if (component[i] == '*' || component[i] == '?' || component[i] == '[') {
            return true;
        }
    }
    return false;
}

// Whether `component` ends in a backslash that no backslash escapes.
bool escapes_what_follows(std::string_view component) {
    const std::size_t kept = component.find_last_not_of('\\');
    const std::size_t backslashes =
        component.size() - (kept == std::string_view::npos ? 0 : kept + 1);
    return backslashes % 2 == 1;
}

// `text` with each backslash dropped and the character after it kept as it is;
// a backslash at the end stays.
void append_unescaped(std::string& path, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
        }
        path += text[i];
    }
}

// Closes its listing however the walk leaves.
struct Listing {
    DIR* folder;
    ~Listing() {
        if (folder != nullptr) {
            closedir(folder);
        }
    }
};

// Calls take(name) for each name the folder `path` (the working folder when
// empty) lists; false, calling nothing, when it cannot be listed. Throws
// std::bad_alloc when memory runs out.
template <typename Take> bool each_listed_name(const std::string& path, Take take) {
    const Listing listing{opendir(path.empty() ? "." : path.c_str())};
    if (listing.folder == nullptr) {
        if (errno == ENOMEM) {
            throw std::bad_alloc();
        }
        return false; // no such folder, no folder, or not readable: nothing, as glob finds
    }
    while (const dirent* entry = readdir(listing.folder)) {
        take(entry->d_name);
    }
    return true;
}

// Appends to `found` the paths `path` + name of each name of the folder `path`
// (the working folder when empty) that `component` matches and `keep_name`
// keeps; the names of a folder among `known` are taken from there.
void append_matches(const std::string& path, const std::string& component,
                    int (*keep_name)(const char*), const std::vector<FolderNames>& known,
                    std::vector<std::string>& found) {
    const auto take = [&](const char* name) {
        if (keep_name != nullptr && keep_name(name) == 0) {
            return;
        }
        const int match = fnmatch(component.c_str(), name, FNM_PERIOD);
        if (match == 0) {
            found.push_back(path + name);
        } else if (match != FNM_NOMATCH) {
            throw std::bad_alloc(); // the matcher could not convert the names
        }
    };
    for (const FolderNames& listed : known) {
        if (listed.folder == path) {
            for (const std::string& name : listed.names) {
                take(name.c_str());
            }
            return;
        }
    }
    each_listed_name(path, take);
}

bool exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

} // namespace

FolderNames list_folder(const std::string& folder) {
    FolderNames names{folder, false, {}};
    names.listed =
        each_listed_name(folder, [&names](const char* name) { names.names.emplace_back(name); });
    return names;
}

std::vector<std::string> expand_path_pattern(const char* pattern, int (*keep_name)(const char*),
                                             const std::vector<FolderNames>& known) {
    const std::string_view whole(pattern);
    if (whole.empty()) {
        return {};
    }
    // The paths so far, each up to where the next component begins.
    std::vector<std::string> paths{""};
    for (std::size_t start = 0; !paths.empty();) {
        const std::size_t slash = whole.find('/', start);
        const bool last = slash == std::string_view::npos;
        std::string_view component = whole.substr(start, last ? whole.npos : slash - start);
        if (!last && escapes_what_follows(component)) {
            component.remove_suffix(1); // an escaped slash is a slash
        }
        std::vector<std::string> longer;
        if (is_wildcard(component)) {
            const std::string matcher(component);
            for (const std::string& path : paths) {
                append_matches(path, matcher, last ? keep_name : nullptr, known, longer);
            }
        } else {
            for (std::string& path : paths) {
                append_unescaped(path, component);
                // A folder on the way is found to be missing when it is listed.
                if (!last || exists(path)) {
                    longer.push_back(std::move(path));
                }
            }
        }
        paths = std::move(longer);
        if (last) {
            break;
        }
        for (std::string& path : paths) {
            path += '/';
        }
        start = slash + 1;
    }
    std::sort(paths.begin(), paths.end(), [](const std::string& x, const std::string& y) {
        return std::strcoll(x.c_str(), y.c_str()) < 0;
    });
    return paths;
}
