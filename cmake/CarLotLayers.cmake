# One static library per game folder, bottom to top: carlot_<folder> from src/<folder>/*.cpp,
# linked on top of the library of the folder before it (the first on the ENGINE libraries).
#   carlot_game_layers(ENGINE <engine library>... LAYERS <folder>...)
function(carlot_game_layers)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "ENGINE;LAYERS")
  set(below ${arg_ENGINE})
  foreach(folder IN LISTS arg_LAYERS)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    if(sources)
      add_library(carlot_${folder} STATIC ${sources})
      target_link_libraries(carlot_${folder} PUBLIC ${below})
      carlot_warnings(carlot_${folder})
    else()
      add_library(carlot_${folder} INTERFACE)
      target_link_libraries(carlot_${folder} INTERFACE ${below})
    endif()
    set(below carlot_${folder})
  endforeach()
endfunction()

# The layering test: fails on an include from a lower folder of src/ into a higher one, on a
# folder of src/ that is in no layer, and on machine headers (SDL, GL, Emscripten, browser)
# outside the engine. `layers` is the folder list bottom to top; `platform` (the engine, with
# all its sub-folders) is below all of them.
function(carlot_layering_test)
  add_test(NAME layering
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} "-DLAYERS=platform;${ARGN}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
  set_tests_properties(layering PROPERTIES LABELS layering)
endfunction()
