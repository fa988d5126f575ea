# Read by CTest (a test include file, see project_suite_tests): lists the cases of a GoogleTest
# program when the program is newer than the list, and declares one test per suite, or per part
# of a long suite, running those cases in one process. Starting a sanitized test program costs
# about half a processor-second (its libraries, the sanitizer's start, the leak check at its
# exit), often more than the case itself, so one process per case would spend most of a run
# starting programs.
#
# Set by the include file: SUITE_TESTS_INCLUDE (itself), SUITE_TESTS_PROGRAM, SUITE_TESTS_FILE (the list written here),
# SUITE_TESTS_DIR (working folder), SUITE_TESTS_PROPERTIES (name;value pairs for every test),
# SUITE_TESTS_COST (a case's rough time in seconds, 0 if unknown), SUITE_TESTS_PART (the
# most cases one test runs), SUITE_TESTS_REPORTS (the folder of the program's case reports) and
# SUITE_TESTS_NO_CASE (what GoogleTest prints when it runs no case).
if(NOT EXISTS "${SUITE_TESTS_PROGRAM}")
  get_filename_component(suite_tests_name "${SUITE_TESTS_PROGRAM}" NAME)
  add_test("${suite_tests_name}_NOT_BUILT" "${suite_tests_name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${SUITE_TESTS_FILE}" OR
   NOT "${SUITE_TESTS_FILE}" IS_NEWER_THAN "${SUITE_TESTS_PROGRAM}" OR
   NOT "${SUITE_TESTS_FILE}" IS_NEWER_THAN "${SUITE_TESTS_INCLUDE}" OR
   NOT "${SUITE_TESTS_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  execute_process(COMMAND "${SUITE_TESTS_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${SUITE_TESTS_DIR}"
                  TIMEOUT 60
                  OUTPUT_VARIABLE suite_tests_listing
                  ERROR_VARIABLE suite_tests_errors
                  RESULT_VARIABLE suite_tests_status)
  if(NOT suite_tests_status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${SUITE_TESTS_PROGRAM} failed (${suite_tests_status}):\n"
                        "${suite_tests_listing}${suite_tests_errors}")
  endif()

  # "Suite." lines, each followed by its "  Case" lines; parameters and types follow a "#".
  string(REPLACE ";" "," suite_tests_listing "${suite_tests_listing}")
  string(REPLACE "\n" ";" suite_tests_lines "${suite_tests_listing}")
  set(suite_tests_suites "")
  set(suite_tests_suite "")
  set(suite_tests_listed 0)
  set(suite_tests_total 0)
  foreach(line IN LISTS suite_tests_lines)
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite_tests_suite "${CMAKE_MATCH_1}")
      string(MAKE_C_IDENTIFIER "${suite_tests_suite}" suite_tests_key)
      set(suite_tests_cases_${suite_tests_key} "")
      list(APPEND suite_tests_suites "${suite_tests_suite}")
    elseif(line MATCHES "^  ([^ ]+)$" AND suite_tests_suite)
      # The name is taken before any further match: each MATCHES sets CMAKE_MATCH_1 anew
      # (and clears it when it finds nothing).
      set(suite_tests_case "${CMAKE_MATCH_1}")
      math(EXPR suite_tests_listed "${suite_tests_listed} + 1")
      if(NOT suite_tests_case MATCHES "^DISABLED_" AND NOT suite_tests_suite MATCHES "^DISABLED_")
        list(APPEND suite_tests_cases_${suite_tests_key} "${suite_tests_suite}.${suite_tests_case}")
        math(EXPR suite_tests_total "${suite_tests_total} + 1")
      endif()
    endif()
  endforeach()
  # A program with no case to run (none listed, or a listing this file no longer reads) would
  # register nothing and pass unnoticed.
  if(suite_tests_total EQUAL 0)
    message(FATAL_ERROR "${SUITE_TESTS_PROGRAM} lists no case to run "
                        "(${suite_tests_listed} listed, all disabled or none):\n"
                        "${suite_tests_listing}")
  endif()

  set(suite_tests_text "")
  foreach(suite IN LISTS suite_tests_suites)
    string(MAKE_C_IDENTIFIER "${suite}" suite_tests_key)
    set(cases ${suite_tests_cases_${suite_tests_key}})
    list(LENGTH cases count)
    if(count EQUAL 0)
      continue()
    endif()
    # A long suite is cut into parts of nearly equal size, so that the parts of one suite run
    # beside each other and none holds the end of a parallel run.
    math(EXPR parts "(${count} + ${SUITE_TESTS_PART} - 1) / ${SUITE_TESTS_PART}")
    math(EXPR size "(${count} + ${parts} - 1) / ${parts}")
    set(first 0)
    set(part 1)
    while(first LESS count)
      list(SUBLIST cases ${first} ${size} chunk)
      list(LENGTH chunk chunk_count)
      list(JOIN chunk ":" filter)
      if(parts EQUAL 1)
        set(name "${suite}")
      else()
        set(name "${suite}/${part}")
      endif()
      math(EXPR timeout "${chunk_count} * 60")
      if(timeout LESS 300)
        set(timeout 300)
      endif()
      if(SUITE_TESTS_COST GREATER 0)
        math(EXPR cost "${chunk_count} * ${SUITE_TESTS_COST}")
      else()
        set(cost ${chunk_count})
      endif()
      # Each test writes the report of the cases it ran, which scripts/test.sh compares with
      # the cases the programs list; a run of no case fails (a filter that selects nothing).
      string(REPLACE "/" "_" report "${name}")
      string(APPEND suite_tests_text
             "add_test([==[${name}]==] [==[${SUITE_TESTS_PROGRAM}]==] [==[--gtest_filter=${filter}]==]"
             " [==[--gtest_output=xml:${SUITE_TESTS_REPORTS}/${report}.xml]==])\n"
             "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${SUITE_TESTS_DIR}]==]"
             " TIMEOUT ${timeout} COST ${cost}"
             " FAIL_REGULAR_EXPRESSION [==[${SUITE_TESTS_NO_CASE}]==]")
      set(pairs ${SUITE_TESTS_PROPERTIES})
      while(pairs)
        list(POP_FRONT pairs key value)
        string(APPEND suite_tests_text " ${key} [==[${value}]==]")
      endwhile()
      string(APPEND suite_tests_text ")\n")
      math(EXPR first "${first} + ${size}")
      math(EXPR part "${part} + 1")
    endwhile()
  endforeach()
  file(WRITE "${SUITE_TESTS_FILE}" "${suite_tests_text}")
endif()
include("${SUITE_TESTS_FILE}")
