# Helpers every folder uses to declare its targets the same way.

add_custom_target(threaded_tests)
# Every fuzz target: the fuzz flavour builds only these and what they link.
add_custom_target(fuzz_targets)
# Every source that is compiled in a batch, compiled alone for its syntax and meaning only
# (project_batches): a source that compiles only beside its batch neighbours fails here.
add_custom_target(sources_alone)

# What every test runs with (a test's ENVIRONMENT_MODIFICATION): the request service's pause
# taken out, which no case but the request road's waits for (the request-road suites set the
# real one again and test it; see RequestData::pause), and animations and transitions ended
# at the next turn of the run loop (their durations still recorded; no case tests their time).
set(PROJECT_TEST_ENVIRONMENT "SELFSERVICE_REQUEST_PAUSE_MS=set:0;SELFSERVICE_ANIMATION_SCALE=set:0")
# Where every GoogleTest run writes the report of the cases it ran, a folder per program
# (test-reports/<program>/<test>.xml): scripts/count-cases.sh compares the cases run with the
# cases the programs list, so a registration that runs fewer cases than a program holds fails.
set(PROJECT_TEST_REPORTS "${CMAKE_BINARY_DIR}/test-reports")
# Where each program's case listing is kept (test-listings/<program>.json, GoogleTest's JSON
# listing), read by the registration and by scripts/count-cases.sh.
set(PROJECT_TEST_LISTINGS "${CMAKE_BINARY_DIR}/test-listings")
# What GoogleTest prints when its filter selects no case: a test whose output holds it fails
# (its FAIL_REGULAR_EXPRESSION), whatever its exit status.
set(PROJECT_TEST_NO_CASE "Running 0 tests from")

# project_gtest_display_test(test program [gtest options...])
# A CTest test that runs a GoogleTest program under a virtual display (scripts/with-display.sh),
# writing its case report like the suites' tests and failing when it runs no case.
function(project_gtest_display_test test program)
  add_test(NAME ${test}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:${program}> ${ARGN}
            --gtest_output=xml:${PROJECT_TEST_REPORTS}/${program}/${test}.xml)
  set_tests_properties(${test} PROPERTIES FAIL_REGULAR_EXPRESSION "${PROJECT_TEST_NO_CASE}"
                                          ENVIRONMENT_MODIFICATION "${PROJECT_TEST_ENVIRONMENT}")
endfunction()

# project_module_exports(target)
# The program exports the project's own symbols, which the web view engine module it may load
# with dlopen takes from it (and nothing else, see ModuleExports.list).
function(project_module_exports target)
  target_link_options(${target} PRIVATE
    "LINKER:--dynamic-list=${PROJECT_SOURCE_DIR}/cmake/ModuleExports.list")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/cmake/ModuleExports.list)
endfunction()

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
  project_batches(${name})
endfunction()

include(UnbatchedSources)

# Precompiled headers, with the batches (clang's unoptimised flavours, CI's): the standard
# library's, JSON's and, for the suites, GoogleTest's headers are parsed once per flavour rather
# than once per batch, which took about a third off the ASan build. Every batched target of a
# flavour reuses one of two precompiled headers (project_pch, project_test_pch with GoogleTest),
# which clang accepts only from a compile with the same code options: those targets are all
# compiled with -pthread and position-independent (-fPIC, also in a program). Only headers
# from outside the project are precompiled, so an edit to the project's own headers rebuilds
# what it did before; the release flavour and the sources compiled alone (sources_alone) use
# none, and keep checking that each source includes what it uses.
set(PROJECT_PCH OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND BATCH_SOURCES AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(PROJECT_PCH ON)
  set(project_pch_headers
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream>
    <string> <string_view> <thread> <utility> <vector> <nlohmann/json.hpp>)
  # The inline functions and template instances of a precompiled header are compiled once, into
  # an object of its own (clang's -fpch-codegen), rather than again in every batch that uses
  # them: about a tenth off each unoptimised build. That object holds all of them, also those no
  # program calls, some of which call functions the installed libraries lack (GoogleTest's
  # char8_t printers, the C++ library's internal path helpers): each is put in a section of its
  # own and the linker drops the sections nothing uses.
  add_link_options(-Wl,--gc-sections)
  get_property(pch_code_options DIRECTORY PROPERTY COMPILE_OPTIONS)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" pch_build_type)
  separate_arguments(pch_code_flags UNIX_COMMAND
    "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${pch_build_type}}")
  # The target that compiles one precompiled header of `headers`, with the usage requirements
  # of `libs`, and `name`_code, the static library of its compiled code, which every target
  # that uses the header links. Without its files' times in it, a precompiled header the
  # compiler cache hands to a fresh clone (whose generated header is newer) is still taken.
  function(project_pch_target name)
    cmake_parse_arguments(P "" "" "HEADERS;LIBS" ${ARGN})
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(${name} PRIVATE ${P_LIBS})
    target_compile_options(${name} PRIVATE -pthread "SHELL:-Xclang -fno-pch-timestamp"
                                           -fpch-codegen)
    target_precompile_headers(${name} PRIVATE ${P_HEADERS})
    set(pch "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.pch")
    set(code "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch_code.o")
    add_custom_command(OUTPUT "${code}"
      COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${CMAKE_CXX_COMPILER} ${pch_code_flags}
              ${pch_code_options} -pthread -fPIC -ffunction-sections -fdata-sections
              -c "${pch}" -o "${code}"
      DEPENDS "${pch}" VERBATIM)
    set_source_files_properties("${code}" PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
    add_library(${name}_code STATIC "${code}")
    set_target_properties(${name}_code PROPERTIES LINKER_LANGUAGE CXX)
  endfunction()
  project_pch_target(project_pch HEADERS ${project_pch_headers})
  if(BUILD_TESTS)
    project_pch_target(project_test_pch
      HEADERS ${project_pch_headers} <gmock/gmock.h> <gtest/gtest.h>
      LIBS GTest::gmock GTest::gtest)
  endif()
endif()

# project_batches(target [TEST])
# In the unoptimised flavours (CI's), the sources of one library or test target are compiled in
# batches, one translation unit each (all of a target's sources by default, PROJECT_BATCH_SIZE):
# their shared headers (the toolkit's, the standard library's, GoogleTest's) and the templates
# they all instantiate are then compiled once per batch instead of once per file. A helper name
# defined in two files of one target must therefore differ, or its file be listed in
# cmake/UnbatchedSources.cmake. Optimised builds compile file by file: GCC 12 reports false
# uninitialised reads at -O2 in some batches.
# A source that uses what only an earlier source of its batch includes or declares compiles in
# a batch and fails alone (in the release flavour); the target `sources_alone` (clang only)
# compiles every batched source alone, syntax only, with its target's flags, to catch that.
function(project_batches target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND BATCH_SOURCES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${PROJECT_BATCH_SIZE})
    get_target_property(sources ${target} SOURCES)
    set(batched)
    foreach(source IN LISTS sources)
      get_filename_component(path ${source} ABSOLUTE)
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
      if(path IN_LIST PROJECT_UNBATCHED_SOURCES)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      elseif(source MATCHES "\\.cpp$")
        list(APPEND batched ${source})
      endif()
    endforeach()
    list(LENGTH batched batchedCount)
    if(batchedCount GREATER 1 AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # The same sources with the same flags and usage requirements, file by file. With
      # -fsyntax-only clang writes no object, so every build of the target checks them all.
      add_library(${target}_alone OBJECT EXCLUDE_FROM_ALL ${batched})
      foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
        set_property(TARGET ${target}_alone PROPERTY ${property}
                     "$<TARGET_PROPERTY:${target},${property}>")
      endforeach()
      target_link_libraries(${target}_alone PRIVATE "$<TARGET_PROPERTY:${target},LINK_LIBRARIES>")
      target_compile_options(${target}_alone PRIVATE -fsyntax-only)
      add_dependencies(sources_alone ${target}_alone)
    endif()
    # GCC's note on types in anonymous namespaces used by other types is meant for headers; in
    # a batch every source file is included.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    if(PROJECT_PCH)
      cmake_parse_arguments(B "TEST" "" "" ${ARGN})
      if(B_TEST)
        set(pch project_test_pch)
      else()
        set(pch project_pch)
      endif()
      target_compile_options(${target} PRIVATE -pthread -fPIC)
      target_precompile_headers(${target} REUSE_FROM ${pch})
      target_link_libraries(${target} PUBLIC ${pch}_code)
    endif()
  endif()
endfunction()
# The test folders' batches: they reuse the precompiled header with GoogleTest.
function(project_test_batches target)
  project_batches(${target} TEST)
endfunction()

# project_suite_tests(program [COST seconds] [PART cases] [TIMEOUT seconds] PROPERTIES name value ...)
# The cases of a GoogleTest program as CTest tests, each running its cases in one process and
# at most PART of them (default 20): a part of a longer suite ("Suite/1"), a suite, or
# consecutive shorter suites together ("SuiteA,SuiteB"); PART 1: a test per case, named after
# it. Listed when CTest runs and the program is newer than the list (cmake/SuiteTests.cmake),
# from GoogleTest's JSON listing, kept as test-listings/<program>.json for
# scripts/count-cases.sh. COST is a case's rough time; a test's is that times its cases.
# TIMEOUT is a case's time limit (default 60 s), a test's at least 300 s.
# Every test runs with PROJECT_TEST_ENVIRONMENT (a list, so not among the name-value PROPERTIES).
function(project_suite_tests program)
  cmake_parse_arguments(S "" "COST;PART;TIMEOUT" "PROPERTIES" ${ARGN})
  if(NOT S_COST)
    set(S_COST 0)
  endif()
  if(NOT S_PART)
    set(S_PART 20)
  endif()
  if(NOT S_TIMEOUT)
    set(S_TIMEOUT 60)
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${program}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(SUITE_TESTS_INCLUDE [==[${include_file}]==])
set(SUITE_TESTS_PROGRAM [==[$<TARGET_FILE:${program}>]==])
set(SUITE_TESTS_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${program}_suites.cmake]==])
set(SUITE_TESTS_LISTING [==[${PROJECT_TEST_LISTINGS}/${program}.json]==])
set(SUITE_TESTS_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(SUITE_TESTS_PROPERTIES [==[${S_PROPERTIES}]==])
set(SUITE_TESTS_COST ${S_COST})
set(SUITE_TESTS_PART ${S_PART})
set(SUITE_TESTS_TIMEOUT ${S_TIMEOUT})
set(SUITE_TESTS_REPORTS [==[${PROJECT_TEST_REPORTS}/${program}]==])
set(SUITE_TESTS_NO_CASE [==[${PROJECT_TEST_NO_CASE}]==])
set(SUITE_TESTS_ENVIRONMENT [==[${PROJECT_TEST_ENVIRONMENT}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# add_project_test(name SOURCES ... LIBS ... [THREADED] [COST seconds] [TIMEOUT seconds])
# The suites of one call: an object library `name` (a folder may still give it compile
# definitions of its own). Its objects go into one GoogleTest program per top-level test folder
# and kind, "<folder>_unit_suites" or "<folder>_threaded_suites" (tests/queries/bills ->
# queries_threaded_suites), so that the project is linked a few times rather than once per
# call. Each suite is a CTest test named after it (a long one a few, see project_suite_tests).
# THREADED suites are also run under ThreadSanitizer; with THREADED_ONLY the others are not
# configured. COST (given by the call that makes the program) is the rough time of one of its
# tests: CTest starts costlier tests first when it has no times of its own yet, as on a fresh
# clone, so long tests do not stretch the end of a parallel run. TIMEOUT (given by the same call)
# is a case's time limit (default 60 s).
function(add_project_test name)
  cmake_parse_arguments(T "THREADED" "COST;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(THREADED_ONLY AND NOT T_THREADED)
    return()
  endif()
  add_library(${name} OBJECT ${T_SOURCES})
  target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gmock GTest::gtest Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  project_test_batches(${name})

  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${folder}")
  if(T_THREADED)
    set(kind threaded)
  else()
    set(kind unit)
  endif()
  set(program ${folder}_${kind}_suites)
  # What every suites program links besides its suites: one object library for all of them, so
  # that its sources are compiled once per flavour (with the precompiled header) and not once
  # per program.
  if(NOT TARGET project_test_main)
    add_library(project_test_main OBJECT ${PROJECT_SOURCE_DIR}/cmake/AsanOptions.cpp
                                         ${PROJECT_SOURCE_DIR}/tests/support/MainThreadDiskWaits.cpp)
    target_include_directories(project_test_main PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(project_test_main PUBLIC platform_core GTest::gtest)
    project_test_batches(project_test_main)
  endif()
  if(NOT TARGET ${program})
    add_executable(${program})
    target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${program} PRIVATE project_test_main)
    # The web view engine module, loaded on a test's first web view, takes the toolkit from it.
    project_module_exports(${program})
    target_link_libraries(${program} PRIVATE GTest::gtest_main)
    if(T_THREADED)
      add_dependencies(threaded_tests ${program})
    endif()
    project_suite_tests(${program} COST ${T_COST} TIMEOUT ${T_TIMEOUT}
      PROPERTIES LABELS "${kind}"
                 ENVIRONMENT "SELFSERVICE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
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
