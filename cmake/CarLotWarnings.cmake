# Warnings are errors on the project's own code. GCC 12 reports false -Wrestrict positives
# inside libstdc++'s string code at -O3, so that one warning stays a warning.
function(carlot_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>)
  # The fuzz build (clang) shows clang's further warnings without stopping on them: the GCC
  # builds are where warnings are errors.
  if(CARLOT_FUZZ)
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
endfunction()
