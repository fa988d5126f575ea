# Helpers every folder uses to declare its targets the same way.

add_custom_target(threaded_tests)
# Every fuzz target: the fuzz flavour builds only these and what they link.
add_custom_target(fuzz_targets)

# What every test runs with (a test's ENVIRONMENT_MODIFICATION): the request service's pause
# shortened (the request-road suites set the real one again; see RequestData::pause).
set(PROJECT_TEST_ENVIRONMENT "SELFSERVICE_REQUEST_PAUSE_MS=set:20")

# GoogleTest's headers, precompiled once and reused by every suite of the unoptimised (CI)
# flavours. Optimised builds compile them each time: with the headers precompiled, GCC 12
# reports false out-of-bounds copies in inlined string code at -O2.
if(BUILD_TESTS AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(PROJECT_TEST_PCH ON)
  add_library(project_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(project_test_pch PUBLIC GTest::gmock GTest::gtest Threads::Threads)
  target_precompile_headers(project_test_pch PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
  # Every suite compiles with -pthread (GTK's flags bring it to some of them), and the header
  # is only reused when the macros it defines (_REENTRANT) are the same.
  target_compile_options(project_test_pch PUBLIC -pthread)
endif()

# add_project_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library whose headers are included by their path from the source root
# ("platform/core/Value.h", "interface/iface.h").
function(add_project_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT L_SOURCES)
    # A folder whose sources are still to come builds as an empty library.
    set(L_SOURCES ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
endfunction()

# add_project_test(name SOURCES ... LIBS ... [THREADED])
# The suites of one folder: an object library `name` (a folder may still give it compile
# definitions of its own). Its objects go into one GoogleTest program per top-level test folder
# and kind, "<folder>_unit_suites" or "<folder>_threaded_suites" (tests/queries/bills ->
# queries_threaded_suites), so that the project is linked a few times rather than once per
# call. Each test case becomes one CTest test named after it. THREADED suites are also run
# under ThreadSanitizer; with THREADED_ONLY the others are not configured.
function(add_project_test name)
  cmake_parse_arguments(T "THREADED" "" "SOURCES;LIBS" ${ARGN})
  if(THREADED_ONLY AND NOT T_THREADED)
    return()
  endif()
  add_library(${name} OBJECT ${T_SOURCES})
  target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gmock GTest::gtest Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(PROJECT_TEST_PCH)
    target_compile_options(${name} PRIVATE -pthread)
    target_precompile_headers(${name} REUSE_FROM project_test_pch)
  endif()

  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${folder}")
  if(T_THREADED)
    set(kind threaded)
  else()
    set(kind unit)
  endif()
  set(program ${folder}_${kind}_suites)
  if(NOT TARGET ${program})
    add_executable(${program} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(${program} PRIVATE GTest::gtest_main)
    if(T_THREADED)
      add_dependencies(threaded_tests ${program})
    endif()
    gtest_discover_tests(${program}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${kind}" TIMEOUT 300
                 ENVIRONMENT "SELFSERVICE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                 ENVIRONMENT_MODIFICATION "${PROJECT_TEST_ENVIRONMENT}")
  endif()
  target_link_libraries(${program} PRIVATE ${name})
  # The program that runs these suites, for tests that run it another way (under Xvfb).
  set_target_properties(${name} PROPERTIES PROJECT_TEST_PROGRAM ${program})
endfunction()

# add_project_bench(name SOURCES ... LIBS ...)
function(add_project_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# add_project_fuzzer(name SOURCES ... LIBS ...)
function(add_project_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(fuzz_targets ${name})
endfunction()
