# What `cmake --install` puts where.
#
#   bin/tevo                     the program
#   share/tevo/lib/              the shipped library, the third fallback pattern
#   share/man/man1/tevo.1.gz     the manual page
#   share/doc/tevo/              README, licence, examples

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
configure_file(doc/tevo.1.in ${PROJECT_BINARY_DIR}/doc/configured/tevo.1 @ONLY)
tevo_compressed_copy(${PROJECT_BINARY_DIR}/doc/configured/tevo.1 tevo.1 manual_page)
add_custom_target(tevo_docs ALL DEPENDS ${tevo_compressed})
install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(BUILD_TESTING)
  add_test(NAME ManualPage.Lint COMMAND ${PROJECT_SOURCE_DIR}/tests/doc/check_manpage.sh
           ${PROJECT_BINARY_DIR}/doc/configured/tevo.1)
  set_tests_properties(ManualPage.Lint PROPERTIES SKIP_RETURN_CODE 77)
endif()

install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.own")
