/*
 * Works out where events are looked for when the named files give none, and hands those places to
 * the library's queue. One helper sets the order both for the patterns that are read and for the
 * list a person sees, so the two agree. The check for misnamed files also yields the listings that
 * queue_fallback_patterns takes, so it has to run before the queueing.
 */
#include "front/library_folders.h"

#include "front/install_folders.h"
#include "library/library.h"
#include "library/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr char every_name[] = "*";
constexpr char wildcards[] = "\\*?[";

// An environment variable's value when it is an absolute path, else null.
const char* absolute_variable(const char* name) {
    // An empty or relative value counts as unset: with XDG_DATA_HOME=data, base_folder goes on to
    // HOME.
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

std::string escaped(const std::string& folder) {
    return backslash_escaped(folder, wildcards);
}

// An empty `user_pattern` stands for no user folder and drops that entry, leaving four patterns
// instead of five.
std::vector<FallbackPattern> patterns(const std::string& user_pattern,
                                      const std::string& site_pattern) {
    std::vector<FallbackPattern> result{{"./*", false}, {"./lib/*", false}};
    if (!user_pattern.empty()) {
        result.push_back({user_pattern, true});
    }
    result.push_back({site_pattern, true});
    result.push_back({installed_library_pattern, false});
    return result;
}

} // namespace

std::string base_folder(const char* variable, const char* home_folder) {
    if (const char* folder = absolute_variable(variable)) {
        return folder;
    }
    if (const char* home = absolute_variable("HOME")) {
        return std::string(home) + "/" + home_folder;
    }
    return "";
}

std::string user_library_folder() {
    const std::string data_home = base_folder("XDG_DATA_HOME", ".local/share");
    // The result ends in "/", unlike site_library_folder, so callers append a name or "*" to it
    // directly and add the slash only for the site's folder.
    return data_home.empty() ? data_home : data_home + "/tevo/";
}

std::vector<FallbackPattern> fallback_patterns() {
    const std::string user = user_library_folder();
    return patterns(user.empty() ? "" : escaped(user) + every_name,
                    escaped(site_library_folder) + "/" + every_name);
}

std::vector<std::string> fallback_folders_shown() {
    const std::string user = user_library_folder();
    std::vector<std::string> shown;
    // The notice for a missing user folder is not empty, so `patterns` keeps it in third place and
    // the list has five entries either way.
    for (FallbackPattern& folder :
         patterns(user.empty() ? "(no folder of your own: neither XDG_DATA_HOME nor HOME is an "
                                 "absolute path)"
                               : user + every_name,
                  std::string(site_library_folder) + "/" + every_name)) {
        shown.push_back(std::move(folder.pattern));
    }
    return shown;
}

namespace {

// The regular files among the names of `listed` that lack a library suffix,
// sorted. Throws std::bad_alloc.
std::vector<std::string> unread_files_of(const FolderNames& listed) {
    std::vector<std::string> unread;
    for (const std::string& name : listed.names) {
        if (name[0] != '.' && !filename_matches(name.c_str())) {
            std::string path = listed.folder + name;
            if (file_exists(path.c_str())) {
                unread.push_back(std::move(path));
            }
        }
    }
    std::sort(unread.begin(), unread.end());
    return unread;
}

} // namespace

std::vector<FolderNames> warn_unread_folder_files() {
    std::vector<FolderNames> listed;
    // The warnings are a help, not the report: without memory for
    // them the run goes on without them.
    try {
        const std::string user = user_library_folder();
        for (const std::string& folder : {user, std::string(site_library_folder) + "/"}) {
            if (folder.empty()) {
                continue;
            }
            // Stored before its files are checked, so that a listing survives when memory runs out
            // while the warnings are being made.
            listed.push_back(list_folder(folder));
            for (const std::string& path : unread_files_of(listed.back())) {
                warn_unread_name(path.c_str());
            }
        }
    } catch (const std::bad_alloc&) {
    }
    return listed;
}

void queue_fallback_patterns(const std::vector<FallbackPattern>& patterns,
                             const std::vector<FolderNames>& listed) {
    for (const FallbackPattern& folder : patterns) {
        if (folder.guarded) {
            // The folder's listing goes along with its pattern, so the names warned about and the
            // names queued come from one reading of the folder.
            library_folder_add(folder.pattern.c_str(), listed);
        } else {
            library_file_add(folder.pattern.c_str());
        }
    }
}
