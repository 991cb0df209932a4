# What `cmake --install` puts where; the Debian package (debian/) installs the
# same under /usr, and /etc/tevo.
#
#   bin/tevo                     the program
#   share/tevo/lib/              the shipped library, the third fallback pattern
#   share/man/man1/tevo.1.gz     the manual page
#   share/bash-completion/completions/tevo   the bash completion
#   share/doc/tevo/              README, licence, copyright, changelog, examples
#   share/doc/tevo/doc/          the guide, the screenshots it shows, the almanac's style guide

include(GNUInstallDirs)

install(TARGETS tevo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY lib/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tevo/lib)

if(NOT TEVO_DEFAULT_LIBRARY_PATTERN STREQUAL "${CMAKE_INSTALL_FULL_DATADIR}/tevo/lib/*")
  message(STATUS "tevo reads ${TEVO_DEFAULT_LIBRARY_PATTERN}, not the library it installs")
endif()

# Files that go in compressed, as Debian wants them: gzip -n leaves out the
# name and time, so that the result depends on the content only.
find_program(TEVO_GZIP gzip)
set(tevo_compressed)
function(tevo_compressed_copy source name result)
  set(copy ${PROJECT_BINARY_DIR}/doc/${name})
  if(TEVO_GZIP)
    add_custom_command(OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
      COMMAND ${TEVO_GZIP} -9 -n -f ${copy}
      DEPENDS ${source} VERBATIM)
    set(copy ${copy}.gz)
  else()
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy} DEPENDS ${source} VERBATIM)
  endif()
  set(tevo_compressed ${tevo_compressed} ${copy} PARENT_SCOPE)
  set(${result} ${copy} PARENT_SCOPE)
endfunction()

# The manual page names the installed library's pattern; backslashes are roff's
# escape character.
string(REPLACE "\\" "\\e" TEVO_MAN_LIBRARY_PATTERN "${TEVO_DEFAULT_LIBRARY_PATTERN}")
string(REPLACE "\\" "\\e" TEVO_MAN_SITE_FOLDER "${TEVO_SITE_LIBRARY_FOLDER}")
string(REPLACE "\\" "\\e" TEVO_MAN_DOC_FOLDER "${CMAKE_INSTALL_FULL_DOCDIR}")
configure_file(doc/tevo.1.in ${PROJECT_BINARY_DIR}/doc/configured/tevo.1 @ONLY)
tevo_compressed_copy(${PROJECT_BINARY_DIR}/doc/configured/tevo.1 tevo.1 manual_page)
tevo_compressed_copy(${PROJECT_SOURCE_DIR}/debian/changelog changelog changelog)
add_custom_target(tevo_docs ALL DEPENDS ${tevo_compressed})
install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completion/tevo.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tevo)
if(BUILD_TESTING)
  add_test(NAME ManualPage.Lint COMMAND ${PROJECT_SOURCE_DIR}/tests/doc/check_manpage.sh
           ${PROJECT_BINARY_DIR}/doc/configured/tevo.1)
  add_test(NAME Completion.Bash COMMAND ${PROJECT_SOURCE_DIR}/tests/doc/check_completion.sh
           ${PROJECT_SOURCE_DIR}/completion/tevo.bash)
  # The README, the guide, HACKING.md and the bench results link one another.
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME Documents.Links COMMAND Python3::Interpreter
             ${PROJECT_SOURCE_DIR}/tests/doc/check_links.py ${PROJECT_SOURCE_DIR})
    set_tests_properties(Documents.Links PROPERTIES LABELS doc)
  endif()
  set_tests_properties(ManualPage.Lint PROPERTIES SKIP_RETURN_CODE 77 LABELS doc)
  set_tests_properties(Completion.Bash PROPERTIES LABELS doc)
endif()

# The licence as Debian's machine-readable copyright file: the permission text
# with every line indented and empty lines written as " .".
file(READ LICENSE license)
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n" "\n " TEVO_LICENSE_TEXT " ${license}")
configure_file(cmake/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)
if(BUILD_TESTING)
  # The package's copyright file is the one made here, so that the licence is
  # written once, in LICENSE.
  add_test(NAME Package.CopyrightFromLicense
           COMMAND ${CMAKE_COMMAND} -E compare_files ${PROJECT_BINARY_DIR}/doc/copyright
                   ${PROJECT_SOURCE_DIR}/debian/copyright)
endif()

install(FILES README.md LICENSE ${PROJECT_BINARY_DIR}/doc/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.own")
# Where the README's and the guide's links and the almanac's headers find them.
install(FILES doc/guide.md doc/web-page.png doc/web-page-phone.png doc/web-page-dark.png
              doc/web-page-phone-dark.png doc/almanac-style.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)

# `make uninstall` removes what `cmake --install` wrote, as its manifest lists it,
# and the folders of tevo's own that are then empty; the site library folder
# stays while it holds files.
set(tevo_own_folders ${CMAKE_INSTALL_FULL_DATADIR}/tevo/lib/countries
    ${CMAKE_INSTALL_FULL_DATADIR}/tevo/lib ${CMAKE_INSTALL_FULL_DATADIR}/tevo
    ${CMAKE_INSTALL_FULL_DOCDIR}/doc ${CMAKE_INSTALL_FULL_DOCDIR} ${TEVO_SITE_LIBRARY_FOLDER})
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          "-DFOLDERS=${tevo_own_folders}" -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  VERBATIM)
