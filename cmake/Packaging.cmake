# What `cmake --install` puts where, and the Debian package CPack makes of it.
#
#   bin/tevo                     the program
#   share/tevo/lib/              the shipped library, the third fallback pattern
#   share/man/man1/tevo.1.gz     the manual page
#   share/bash-completion/completions/tevo   the bash completion
#   share/doc/tevo/              README, licence, copyright, changelog, examples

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
configure_file(doc/tevo.1.in ${PROJECT_BINARY_DIR}/doc/configured/tevo.1 @ONLY)
tevo_compressed_copy(${PROJECT_BINARY_DIR}/doc/configured/tevo.1 tevo.1 manual_page)
tevo_compressed_copy(${PROJECT_SOURCE_DIR}/cmake/debian/changelog changelog changelog)
add_custom_target(tevo_docs ALL DEPENDS ${tevo_compressed})
install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completion/tevo.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tevo)
if(BUILD_TESTING)
  add_test(NAME ManualPage.Lint COMMAND ${PROJECT_SOURCE_DIR}/tests/doc/check_manpage.sh
           ${PROJECT_BINARY_DIR}/doc/configured/tevo.1)
  set_tests_properties(ManualPage.Lint PROPERTIES SKIP_RETURN_CODE 77)
  add_test(NAME Completion.Bash COMMAND ${PROJECT_SOURCE_DIR}/tests/doc/check_completion.sh
           ${PROJECT_SOURCE_DIR}/completion/tevo.bash)
endif()

# The licence as Debian's machine-readable copyright file: the permission text
# with every line indented and empty lines written as " .".
file(READ LICENSE license)
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n" "\n " TEVO_LICENSE_TEXT " ${license}")
configure_file(cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)

install(FILES README.md LICENSE ${PROJECT_BINARY_DIR}/doc/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.own")

# `make package` (cpack) builds a .deb of what is installed above. Its install
# prefix is the build's, which the program's library pattern depends on:
# configure with -DCMAKE_INSTALL_PREFIX=/usr for a package that Debian accepts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tevo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the tevo authors")
set(CPACK_PACKAGE_CONTACT "The tevo authors <tevo@tevo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "calendar almanac: one day in nine calendars, with its birthdays")
set(CPACK_PACKAGE_DESCRIPTION
    "tevo prints the day, today or a date given on the command line, in the
French Republican, Gregorian, Hebrew, Julian and Mayan calendars, as a Julian
Day Number, with the phase of the Moon, in the Shire reckoning and in a
fantasy calendar; then the birthdays and anniversaries of that day, read from
plain-text library files and wrapped to the terminal.
.
A library of events for every day of the year comes with it. Run by a web
server as a CGI program, tevo writes the same as an HTML page.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_TEVO_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TEVO_PROJECT_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build")
include(CPack)
