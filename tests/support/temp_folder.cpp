#include "temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace tevo_test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    path_ = (fs::temp_directory_path() / "tevo-test-XXXXXX").string();
    if (mkdtemp(path_.data()) == nullptr) {
        throw std::runtime_error("mkdtemp " + path_ + ": " + std::strerror(errno));
    }
}

// Tests lock files and folders to see the program cope; remove_all cannot go into
// a folder it may not read, so every folder gets its owner's rights back first. The
// walk opens a folder only after it has been visited, by then with its rights.
TempFolder::~TempFolder() {
    std::error_code error;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::recursive_directory_iterator it(path_, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::remove_all(path_, error);
}

} // namespace tevo_test
