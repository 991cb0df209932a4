cmake_minimum_required(VERSION 3.25)
# Fails when a file of a folder of SOURCE_DIR includes a header of a folder that
# is not below it in the layering.
set(allowed_state state)
set(allowed_dates dates)
set(allowed_calendars calendars dates)
set(allowed_library library state dates)
set(allowed_front front calendars library state dates)

set(violations "")
foreach(folder state dates calendars library front)
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp
       ${SOURCE_DIR}/${folder}/*.h.in)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" target "${line}")
      if(NOT target IN_LIST allowed_${folder})
        list(APPEND violations "${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n" text)
  message(FATAL_ERROR "upward includes:\n${text}")
endif()
