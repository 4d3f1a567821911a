# Run by the `layering` test: cmake -DSOURCE_DIR=<repo> -DLAYERS=<folders bottom to top> -P ...
# Every file of src/<folder>/ may include its own folder and the folders listed before it, never
# one listed after it.
cmake_minimum_required(VERSION 3.25)

set(rank 0)
foreach(folder IN LISTS LAYERS)
  set(rank_${folder} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

# The layer folder of a path below src/ ("traffic/route.h" -> traffic, "platform/ui/x.h" ->
# platform); empty when its first part names no layer.
function(folder_of path out)
  string(REGEX MATCH "^[^/]+" first "${path}")
  if(DEFINED rank_${first})
    set(${out} ${first} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(faults)

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(SORT files)
foreach(file IN LISTS files)
  folder_of("${file}" own)
  if(own STREQUAL "")
    string(REGEX MATCH "^[^/]+" first "${file}")
    list(APPEND faults "src/${file}: src/${first} is in no layer (add it to the layer list)")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" path "${line}")
    if(NOT own STREQUAL "platform" AND path MATCHES "^(SDL|GL/|GLES|EGL|emscripten|webgl)")
      list(APPEND faults "src/${file}: includes <${path}>: only the engine (src/platform) talks to the machine")
      continue()
    endif()
    folder_of("${path}" target)
    if(target STREQUAL "" OR NOT rank_${target} GREATER rank_${own})
      continue()
    endif()
    list(APPEND faults "src/${file}: ${own} includes \"${path}\" of ${target}, a higher layer")
  endforeach()
endforeach()

list(LENGTH files count)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes must go down the layers (${LAYERS}):\n  ${text}")
endif()
message(STATUS "${count} files include only their own or lower layers")
