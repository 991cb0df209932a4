# tevo_install_folders(<name> <site folder> <installed library pattern>): the
# object library tevo_folders_<name> that defines the machine's folders of
# src/front/install_folders.h. Every program that links tevo_front links one of
# them: tevo_folders_installed (the install's folders, for the installed
# program) or tevo_folders_build (empty folders of the build tree, for the
# program the tests run and for the fuzz targets and benchmarks).
function(tevo_install_folders name site_folder library_pattern)
  foreach(value site_folder library_pattern)
    string(REPLACE "\\" "\\\\" ${value} "${${value}}")
    string(REPLACE "\"" "\\\"" ${value} "${${value}}")
  endforeach()
  set(source ${PROJECT_BINARY_DIR}/generated/install_folders_${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT [[
#include "front/install_folders.h"

const char site_library_folder[] = "@site_folder@";
const char installed_library_pattern[] = "@library_pattern@";
]] @ONLY)
  add_library(tevo_folders_${name} OBJECT ${source})
  target_include_directories(tevo_folders_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()

tevo_install_folders(installed "${TEVO_SITE_LIBRARY_FOLDER}" "${TEVO_DEFAULT_LIBRARY_PATTERN}")
# Empty, and nothing of the build writes there.
set(tevo_build_machine ${PROJECT_BINARY_DIR}/machine)
file(MAKE_DIRECTORY ${tevo_build_machine}/etc/tevo ${tevo_build_machine}/share/tevo/lib)
tevo_install_folders(build ${tevo_build_machine}/etc/tevo "${tevo_build_machine}/share/tevo/lib/*")
