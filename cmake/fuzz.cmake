# suite_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> CORPUS <dir>)
#
# A libFuzzer target for a reader of outside input. Built only when SUITE_FUZZ
# is on (clang); `make fuzz` runs every registered target against its seed
# corpus, which stays in the repository beside the target.
set(SUITE_FUZZ_MANIFEST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
file(WRITE ${SUITE_FUZZ_MANIFEST} "")

function(suite_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT SUITE_FUZZ)
    # Not built, but its sources enter the compile database with the
    # libraries' include folders, so that `make lint` checks them too.
    add_library(${name}_sources OBJECT EXCLUDE_FROM_ALL ${F_SOURCES})
    target_link_libraries(${name}_sources PRIVATE ${F_LIBS})
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  file(APPEND ${SUITE_FUZZ_MANIFEST} "${name} ${F_CORPUS}\n")
endfunction()
