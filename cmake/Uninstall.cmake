# cmake -DMANIFEST=<install_manifest.txt> -DFOLDERS=<folder;...> -P Uninstall.cmake
# Removes every file the manifest of `cmake --install` lists, then each of
# FOLDERS that is left empty, in the order given (deepest first); both below
# $DESTDIR when that is set, as the install was (the manifest leaves it out). Files a user added to the folders stay, and so do the
# folders that hold them.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: ${MANIFEST} is missing (run the install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(file IN LISTS installed)
  set(file "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
foreach(folder IN LISTS FOLDERS)
  set(folder "$ENV{DESTDIR}${folder}")
  if(IS_DIRECTORY "${folder}")
    file(GLOB left "${folder}/*" "${folder}/.*")
    if(NOT left)
      message(STATUS "Removing ${folder}")
      file(REMOVE_RECURSE "${folder}")
    endif()
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
