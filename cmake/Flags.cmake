# Compiler flags shared by every target of the project.
# Replays must play back identically on every machine: no contraction of
# multiply-add, no fast-math, no tuning for the build machine.
add_library(vsk_flags INTERFACE)
target_compile_options(vsk_flags INTERFACE
  -Wall -Wextra -Wnon-virtual-dtor -Wno-missing-field-initializers
  -ffp-contract=off -fno-fast-math)
# Clang (the fuzz build) names the local-shadowing warning differently.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(vsk_flags INTERFACE -Wshadow=local)
else()
  target_compile_options(vsk_flags INTERFACE -Wshadow-uncaptured-local)
endif()
if(VSK_WERROR)
  target_compile_options(vsk_flags INTERFACE -Werror)
endif()
if(VSK_SANITIZE)
  target_compile_options(vsk_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vsk_flags INTERFACE -fsanitize=address,undefined)
endif()
if(VSK_FUZZ)
  # Coverage of the game's own code guides libFuzzer, not only the fuzz programs'.
  target_compile_options(vsk_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
