# Compiler flags shared by every target of the project.
# Replays must play back identically on every machine: no contraction of
# multiply-add, no fast-math, no tuning for the build machine.
add_library(vsk_flags INTERFACE)
target_compile_options(vsk_flags INTERFACE
  -Wall -Wextra $<IF:$<CXX_COMPILER_ID:GNU>,-Wshadow=local,-Wshadow-uncaptured-local> -Wnon-virtual-dtor
  -Wno-missing-field-initializers
  -ffp-contract=off -fno-fast-math)
if(VSK_WERROR)
  target_compile_options(vsk_flags INTERFACE -Werror)
endif()
if(VSK_SANITIZE)
  target_compile_options(vsk_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vsk_flags INTERFACE -fsanitize=address,undefined)
endif()
if(VSK_FUZZ)
  # Coverage for the fuzzers reaches into the game's and the platform's code.
  target_compile_options(vsk_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
