// The library folders searched when the files named on the command line give no
// event: the working folder and its lib/, the user's own library, the machine's
// site library and the library installed with the program.
#pragma once

#include "library/path_pattern.h"

#include <string>
#include <vector>

// A folder of the XDG base directories: $`variable` when it is an absolute
// path, else $HOME/`home_folder` when HOME is one; empty when neither is.
std::string base_folder(const char* variable, const char* home_folder);

// The user's library folder: $XDG_DATA_HOME/tevo/ when XDG_DATA_HOME is an
// absolute path, else $HOME/.local/share/tevo/ when HOME is one; empty when
// neither is.
std::string user_library_folder();

// A fallback pattern, and whether it is one of the folders whose files are read
// only when none but root or the user may have put them there (the user's and
// the site's; library_folder_add).
struct FallbackPattern {
    std::string pattern;
    bool guarded;
};

// The fallback patterns in the order they are read, each a folder's "*" as
// pathname expansion takes it: characters of the user's and the site's folder
// that the expansion would read as wildcards are escaped. The user's pattern is
// left out when there is no user folder.
std::vector<FallbackPattern> fallback_patterns();

// The same folders for a person to read: the patterns unescaped, and a line
// saying why the user's folder is missing when it is.
std::vector<std::string> fallback_folders_shown();

// Warns of each regular file in the user's and the site's library folder whose
// name lacks a library suffix (filename_matches), as for a file named on the
// command line: a file put there to be read, under a name that is not. Names
// that begin with a dot, which the folders' patterns never match, are left out.
// Gives the two folders' names as listed, for queue_fallback_patterns: without
// memory for them, those it has, and none of the warnings it could not make.
std::vector<FolderNames> warn_unread_folder_files();

// Queues `patterns` (fallback_patterns) in their order, each guarded one by
// library_folder_add, the others by library_file_add; a folder among `listed` is
// not listed again.
void queue_fallback_patterns(const std::vector<FallbackPattern>& patterns,
                             const std::vector<FolderNames>& listed);
