# Read by CTest (a test include file, see project_suite_tests): lists the cases of a GoogleTest
# program when the program is newer than the list, and declares the tests that run its cases,
# each in one process: a part of a long suite, a suite, or consecutive short suites together, at
# most SUITE_TESTS_PART cases. Starting a sanitized test program costs about half a
# processor-second (its libraries, the sanitizer's start, the leak check at its exit), often
# more than its cases, so one process per case, or per short suite, would spend much of a run
# starting programs.
#
# The cases come from GoogleTest's own JSON listing (--gtest_list_tests with
# --gtest_output=json), so suites and cases are named exactly as GoogleTest names them, whatever
# their names and parameters hold; scripts/count-cases.sh reads the same listing.
#
# Set by the include file: SUITE_TESTS_INCLUDE (itself), SUITE_TESTS_PROGRAM, SUITE_TESTS_FILE (the list written here),
# SUITE_TESTS_DIR (working folder), SUITE_TESTS_PROPERTIES (name;value pairs for every test),
# SUITE_TESTS_COST (a case's rough time in seconds, 0 if unknown), SUITE_TESTS_PART (the
# most cases one test runs; 1 names each test after its case), SUITE_TESTS_TIMEOUT (the time of
# one case), SUITE_TESTS_REPORTS (the folder of the program's case reports),
# SUITE_TESTS_LISTING (where the program's listing is kept), SUITE_TESTS_NO_CASE (what
# GoogleTest prints when it runs no case) and SUITE_TESTS_ENVIRONMENT (every test's
# environment modifications).
if(NOT EXISTS "${SUITE_TESTS_PROGRAM}")
  get_filename_component(suite_tests_name "${SUITE_TESTS_PROGRAM}" NAME)
  add_test("${suite_tests_name}_NOT_BUILT" "${suite_tests_name}_NOT_BUILT")
  return()
endif()

# GoogleTest's rule for a disabled case: its suite's or its own name starts with DISABLED_, or
# holds "/DISABLED_" (a parameterised or typed suite's prefix, a case's parameter).
function(suite_tests_disabled name out)
  if(name MATCHES "^DISABLED_|/DISABLED_")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Appends to suite_tests_text the test `name` running `cases` (a list of "Suite.Case") in one
# process.
function(suite_tests_add name cases)
  list(LENGTH cases case_count)
  list(JOIN cases ":" filter)
  math(EXPR timeout "${case_count} * ${SUITE_TESTS_TIMEOUT}")
  if(timeout LESS 300)
    set(timeout 300)
  endif()
  if(SUITE_TESTS_COST GREATER 0)
    math(EXPR cost "${case_count} * ${SUITE_TESTS_COST}")
  else()
    set(cost ${case_count})
  endif()
  # Each test writes the report of the cases it ran, which scripts/count-cases.sh compares with
  # the cases the programs list; a run of no case fails (a filter that selects nothing). A
  # test's name is unique and a suite's name holds no "+", so the report's name, the test's
  # with "+" for "/", is too.
  string(REPLACE "/" "+" report "${name}")
  string(CONCAT text
      "add_test([==[${name}]==] [==[${SUITE_TESTS_PROGRAM}]==] [==[--gtest_filter=${filter}]==]"
      " [==[--gtest_output=xml:${SUITE_TESTS_REPORTS}/${report}.xml]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${SUITE_TESTS_DIR}]==]"
      " TIMEOUT ${timeout} COST ${cost}"
      " FAIL_REGULAR_EXPRESSION [==[${SUITE_TESTS_NO_CASE}]==]"
      " ENVIRONMENT_MODIFICATION [==[${SUITE_TESTS_ENVIRONMENT}]==]")
  set(pairs ${SUITE_TESTS_PROPERTIES})
  while(pairs)
    list(POP_FRONT pairs key value)
    string(APPEND text " ${key} [==[${value}]==]")
  endwhile()
  set(suite_tests_text "${suite_tests_text}${text})\n" PARENT_SCOPE)
endfunction()

# The short suites gathered so far (suite_tests_pack, their cases; suite_tests_pack_suites,
# their names) as one test, named after them joined by ","; then none are gathered.
macro(suite_tests_add_pack)
  if(NOT suite_tests_pack STREQUAL "")
    list(JOIN suite_tests_pack_suites "," suite_tests_pack_name)
    suite_tests_add("${suite_tests_pack_name}" "${suite_tests_pack}")
  endif()
  set(suite_tests_pack "")
  set(suite_tests_pack_suites "")
endmacro()

if(NOT EXISTS "${SUITE_TESTS_FILE}" OR
   NOT "${SUITE_TESTS_FILE}" IS_NEWER_THAN "${SUITE_TESTS_PROGRAM}" OR
   NOT "${SUITE_TESTS_FILE}" IS_NEWER_THAN "${SUITE_TESTS_INCLUDE}" OR
   NOT "${SUITE_TESTS_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  file(REMOVE "${SUITE_TESTS_LISTING}")
  execute_process(COMMAND "${SUITE_TESTS_PROGRAM}" --gtest_list_tests
                          "--gtest_output=json:${SUITE_TESTS_LISTING}"
                  WORKING_DIRECTORY "${SUITE_TESTS_DIR}"
                  TIMEOUT 60
                  OUTPUT_VARIABLE suite_tests_output
                  ERROR_VARIABLE suite_tests_errors
                  RESULT_VARIABLE suite_tests_status)
  if(NOT suite_tests_status EQUAL 0 OR NOT EXISTS "${SUITE_TESTS_LISTING}")
    message(FATAL_ERROR "Listing the tests of ${SUITE_TESTS_PROGRAM} failed (${suite_tests_status}):\n"
                        "${suite_tests_output}${suite_tests_errors}")
  endif()
  file(READ "${SUITE_TESTS_LISTING}" suite_tests_json)
  string(JSON suite_tests_suite_count ERROR_VARIABLE suite_tests_error
         LENGTH "${suite_tests_json}" testsuites)
  if(suite_tests_error)
    message(FATAL_ERROR "${SUITE_TESTS_LISTING} is no GoogleTest listing: ${suite_tests_error}")
  endif()

  set(suite_tests_text "")
  set(suite_tests_pack "")
  set(suite_tests_pack_suites "")
  set(suite_tests_listed 0)
  set(suite_tests_total 0)
  if(suite_tests_suite_count GREATER 0)
    math(EXPR suite_tests_last_suite "${suite_tests_suite_count} - 1")
    foreach(suite_index RANGE ${suite_tests_last_suite})
      # One suite's object at a time: each query parses the text it is given.
      string(JSON suite_object GET "${suite_tests_json}" testsuites ${suite_index})
      string(JSON suite GET "${suite_object}" name)
      string(JSON suite_case_count LENGTH "${suite_object}" testsuite)
      suite_tests_disabled("${suite}" suite_disabled)
      set(cases "")
      set(names "")
      if(suite_case_count GREATER 0)
        math(EXPR suite_last_case "${suite_case_count} - 1")
        foreach(case_index RANGE ${suite_last_case})
          string(JSON case GET "${suite_object}" testsuite ${case_index} name)
          math(EXPR suite_tests_listed "${suite_tests_listed} + 1")
          suite_tests_disabled("${case}" case_disabled)
          if(NOT suite_disabled AND NOT case_disabled)
            list(APPEND cases "${suite}.${case}")
            math(EXPR suite_tests_total "${suite_tests_total} + 1")
          endif()
        endforeach()
      endif()
      list(LENGTH cases count)
      if(count EQUAL 0)
        continue()
      endif()
      # Short suites (fewer cases than a part) run together, consecutive ones in one test of
      # at most a part's cases: most suites hold a few quick cases, and a test's process start
      # and leak check would cost more than its cases.
      if(count LESS SUITE_TESTS_PART)
        list(LENGTH suite_tests_pack packed)
        math(EXPR packed_after "${packed} + ${count}")
        if(packed_after GREATER SUITE_TESTS_PART)
          suite_tests_add_pack()
        endif()
        list(APPEND suite_tests_pack ${cases})
        list(APPEND suite_tests_pack_suites "${suite}")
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
        if(SUITE_TESTS_PART EQUAL 1)
          set(name "${chunk}")
        elseif(parts EQUAL 1)
          set(name "${suite}")
        else()
          set(name "${suite}/${part}")
        endif()
        suite_tests_add("${name}" "${chunk}")
        math(EXPR first "${first} + ${size}")
        math(EXPR part "${part} + 1")
      endwhile()
    endforeach()
    suite_tests_add_pack()
  endif()
  # A program with no case to run (none listed, or all disabled) would register nothing and
  # pass unnoticed.
  if(suite_tests_total EQUAL 0)
    message(FATAL_ERROR "${SUITE_TESTS_PROGRAM} lists no case to run "
                        "(${suite_tests_listed} listed, all disabled or none)")
  endif()
  file(WRITE "${SUITE_TESTS_FILE}" "${suite_tests_text}")
endif()
include("${SUITE_TESTS_FILE}")
