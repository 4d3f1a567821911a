# Warnings are errors on the project's own code, with GCC and with clang (the fuzz and browser
# builds). GCC 12 reports false -Wrestrict positives inside libstdc++'s string code at -O3, so
# that one warning stays a warning.
function(carlot_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>)
endfunction()
