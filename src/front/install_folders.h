// The folders of the machine that tevo reads when nothing else gives an event,
// fixed when a program is linked rather than when the front library is built:
// the installed program takes the folders of its install, and the program the
// tests run takes empty folders of the build tree, so that what is installed on
// the machine changes no test (cmake/InstallFolders.cmake).
#pragma once

// The site library folder, without a final "/".
extern const char site_library_folder[];
// The pattern of the library installed with the program.
extern const char installed_library_pattern[];
