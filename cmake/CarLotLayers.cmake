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
