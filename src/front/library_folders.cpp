#include "front/library_folders.h"

#include "front/install_folders.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr char every_name[] = "*";
constexpr char wildcards[] = "\\*?[";

// An environment variable's value when it is an absolute path, else null.
const char* absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

std::string escaped(const std::string& folder) {
    std::string pattern;
    for (const char c : folder) {
        if (std::strchr(wildcards, c) != nullptr) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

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

std::string user_library_folder() {
    if (const char* data_home = absolute_variable("XDG_DATA_HOME")) {
        return std::string(data_home) + "/tevo/";
    }
    if (const char* home = absolute_variable("HOME")) {
        return std::string(home) + "/.local/share/tevo/";
    }
    return "";
}

std::vector<FallbackPattern> fallback_patterns() {
    const std::string user = user_library_folder();
    return patterns(user.empty() ? "" : escaped(user) + every_name,
                    escaped(site_library_folder) + "/" + every_name);
}

std::vector<std::string> fallback_folders_shown() {
    const std::string user = user_library_folder();
    std::vector<std::string> shown;
    for (FallbackPattern& folder :
         patterns(user.empty() ? "(no folder of your own: neither XDG_DATA_HOME nor HOME is an "
                                 "absolute path)"
                               : user + every_name,
                  std::string(site_library_folder) + "/" + every_name)) {
        shown.push_back(std::move(folder.pattern));
    }
    return shown;
}
