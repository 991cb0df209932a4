cmake_minimum_required(VERSION 3.25)
# Fails when a file of a folder of SOURCE_DIR includes a header of a folder that
# it does not build on (Layers.cmake), or when a folder is missing there.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

set(violations "")
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry} AND NOT entry IN_LIST tevo_layers)
    list(APPEND violations "${SOURCE_DIR}/${entry}: a folder without a layer")
  endif()
endforeach()

foreach(folder ${tevo_layers})
  set(allowed ${folder} ${tevo_layer_${folder}})
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp
       ${SOURCE_DIR}/${folder}/*.h.in)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" target "${line}")
      if(NOT target IN_LIST allowed)
        list(APPEND violations "${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n" text)
  message(FATAL_ERROR "the layering is broken:\n${text}")
endif()
