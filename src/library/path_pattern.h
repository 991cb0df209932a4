// Pathname expansion, as the platform's glob(3) does it without flags, by the
// program's own listing of folders: glibc's glob can turn an allocation that
// fails inside the C library into a double free, and this one lets a lack of
// memory out as std::bad_alloc.
//
// A pattern is read as "/"-separated components. A component that holds a "*",
// "?" or "[" no backslash escapes is a wildcard: it is matched against the names
// its folder lists (fnmatch with FNM_PERIOD: a leading dot only by a dot; "."
// and ".." are listed like the others), and each name it matches continues the
// path. Any other component is taken as it stands, its backslashes dropped.
// Paths are written as the pattern is, slashes and all ("lib//*" gives
// "lib//a.own", "./*" gives "./a.own"), a wildcard component replaced by a name.
#pragma once

#include <string>
#include <vector>

// The names a folder lists ("." and ".." among them), read once for a run that
// looks at one folder twice: the warnings of the names it does not read, then the
// expansion of the folder's pattern. `folder` is written as the expansion writes
// the folders of a pattern ("lib/", "./lib/", "/etc/tevo/"); `listed` is false
// when it cannot be listed (no such folder, no folder, not readable).
struct FolderNames {
    std::string folder;
    bool listed = false;
    std::vector<std::string> names;
};

// The names of `folder`, in the order the system lists them. Throws
// std::bad_alloc when memory runs out.
FolderNames list_folder(const std::string& folder);

// The paths `pattern` names, sorted as glob sorts them (strcoll): every path whose
// folders could be listed, and whose last component, when that is no wildcard,
// exists (a dangling link too). Of a folder listed for the last component only the
// names for which `keep_name` is non-zero are taken (null: every name). A folder
// that cannot be listed is passed over, as glob passes over it, but for a lack of
// memory. A folder among `known` is not listed again: its names are taken from
// there. An empty pattern names nothing. Throws std::bad_alloc when memory runs
// out, in this routine or in a listing.
std::vector<std::string> expand_path_pattern(const char* pattern, int (*keep_name)(const char*),
                                             const std::vector<FolderNames>& known = {});
