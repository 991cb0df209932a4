include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# tevo_folder_library(<name>): the static library tevo_<name> of every .cpp file
# in src/<name> but the driver's main, linked to the libraries of the folders it
# builds on (Layers.cmake).
function(tevo_folder_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tevo\\.cpp$")
  add_library(tevo_${name} STATIC ${sources})
  target_include_directories(tevo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  list(TRANSFORM tevo_layer_${name} PREPEND tevo_ OUTPUT_VARIABLE below)
  target_link_libraries(tevo_${name} PUBLIC ${below})
endfunction()
