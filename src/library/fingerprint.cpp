/*
 * Hashes the queued library files one after another, so the order of the list counts as well.
 */
#include "library/fingerprint.h"

#include "library/lls.h"
#include "state/state.h"

#include <algorithm>
#include <sys/stat.h>

std::time_t add_library_files(Fingerprint& fingerprint) {
    std::time_t newest = 0;
    LLSnodeForEach<char*>(ListLibraries, [&](const char* name) {
        struct stat status {};
        // Added before the status is read, so a file whose stat fails still counts by name.
        fingerprint.add_text(name);
        if (stat(name, &status) == 0) {
            fingerprint.add(status.st_dev);
            fingerprint.add(status.st_ino);
            fingerprint.add(status.st_size);
            fingerprint.add(status.st_mtim.tv_sec);
            fingerprint.add(status.st_mtim.tv_nsec);
            // Whole seconds: the nanoseconds go only into the fingerprint.
            newest = std::max(newest, status.st_mtim.tv_sec);
        }
    });
    return newest;
}
