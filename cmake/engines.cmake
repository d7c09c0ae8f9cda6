# suite_add_engine(<core library>
#   SOURCES <core sources...>
#   [LIBS <libraries the core links publicly>]        (default: engine_common)
#   [PRIVATE_LIBS <libraries the core links privately>]
#   PROGRAMS <program> <main source> [<program> <main source> ...]
#   TEST <test program> TEST_SOURCES <test sources...>
#   [FUZZ <fuzz target> FUZZ_SOURCES <fuzz sources...>])
#
# The build of one engine folder: a core library (headers in include/) that
# holds everything worth testing, thin programs over it, one test program that
# also runs the built programs end to end, and a libFuzzer target for its input
# reader with its seed corpus in fuzz/corpus. The test program finds each
# engine program through a definition <PROGRAM>_PROGRAM (upper case) naming
# its built file, and builds after the programs.
function(suite_add_engine core)
  cmake_parse_arguments(E "" "TEST;FUZZ" "SOURCES;LIBS;PRIVATE_LIBS;PROGRAMS;TEST_SOURCES;FUZZ_SOURCES" ${ARGN})
  if(NOT E_SOURCES OR NOT E_PROGRAMS OR NOT E_TEST OR NOT E_TEST_SOURCES)
    message(FATAL_ERROR "suite_add_engine(${core}): SOURCES, PROGRAMS, TEST and TEST_SOURCES are required")
  endif()
  if(NOT E_LIBS)
    set(E_LIBS engine_common)
  endif()

  add_library(${core} STATIC ${E_SOURCES})
  target_include_directories(${core} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${core} PUBLIC ${E_LIBS} PRIVATE ${E_PRIVATE_LIBS})

  set(program_paths "")
  set(programs "")
  list(LENGTH E_PROGRAMS count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "suite_add_engine(${core}): PROGRAMS takes pairs of a program and its main source")
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET E_PROGRAMS ${i} program)
    list(GET E_PROGRAMS ${j} main_source)
    add_executable(${program} ${main_source})
    target_link_libraries(${program} PRIVATE ${core})
    # Installed out of the users' way, where the front-ends look for engines.
    install(TARGETS ${program} RUNTIME DESTINATION ${SUITE_INSTALL_PRIVATEDIR})
    set_property(GLOBAL APPEND PROPERTY SUITE_INSTALLED_TARGETS ${program})
    string(TOUPPER ${program} upper)
    list(APPEND program_paths "${upper}_PROGRAM=\"$<TARGET_FILE:${program}>\"")
    list(APPEND programs ${program})
  endforeach()

  add_executable(${E_TEST} ${E_TEST_SOURCES})
  target_link_libraries(${E_TEST} PRIVATE ${core} engine_testing GTest::gtest_main)
  target_compile_definitions(${E_TEST} PRIVATE ${program_paths})
  add_dependencies(${E_TEST} ${programs})
  gtest_discover_tests(${E_TEST} DISCOVERY_TIMEOUT 60)

  if(E_FUZZ)
    suite_add_fuzzer(${E_FUZZ}
      SOURCES ${E_FUZZ_SOURCES}
      LIBS ${core}
      CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
  endif()
endfunction()
