# tevo_folder_library(<name> [DEPENDS <target>...]): the static library tevo_<name>
# of every .cpp file in src/<name> but the driver's main, linked to the libraries
# of the folders it builds on.
function(tevo_folder_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS")
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tevo\\.cpp$")
  add_library(tevo_${name} STATIC ${sources})
  target_include_directories(tevo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tevo_${name} PUBLIC ${arg_DEPENDS})
endfunction()
