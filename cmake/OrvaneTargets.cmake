# Helpers shared by every target of the project.

# Warnings on our own code only.
function(orvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# The CTest timeout of each label, in seconds; a test with several labels gets
# the largest of theirs.
set(ORVANE_LABEL_TIMEOUTS fwk=120 app=180 xvfb=300 layers=60 crash=300 scripts=60)

# A sanitizer report fails a test even when the program goes on to exit 0.
set(ORVANE_SANITIZER_FAILURES "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer")

# _orvane_check_args(<function> <prefix>): stops on arguments the function does
# not know and on a missing LABELS or SOURCES.
macro(_orvane_check_args function prefix)
  if(${prefix}_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${function}: unknown arguments: ${${prefix}_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ${prefix}_LABELS OR NOT ${prefix}_SOURCES)
    message(FATAL_ERROR "${function}: LABELS and SOURCES are required")
  endif()
endmacro()

# _orvane_timeout(<out> <timeout> <labels...>): `timeout` when given, else the
# largest timeout of the labels.
function(_orvane_timeout out timeout)
  if(timeout)
    set(${out} ${timeout} PARENT_SCOPE)
    return()
  endif()
  set(result 0)
  foreach(label ${ARGN})
    foreach(entry ${ORVANE_LABEL_TIMEOUTS})
      if(entry MATCHES "^${label}=([0-9]+)$" AND CMAKE_MATCH_1 GREATER result)
        set(result ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
  if(result EQUAL 0)
    message(FATAL_ERROR "no timeout for the labels '${ARGN}': add them to ORVANE_LABEL_TIMEOUTS or give TIMEOUT")
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# orvane_test_properties(<test> LABELS <labels...> [TIMEOUT <s>])
# Labels, timeout and sanitizer failure of a test registered with add_test.
function(orvane_test_properties test)
  cmake_parse_arguments(T "" "TIMEOUT" "LABELS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS OR NOT T_LABELS)
    message(FATAL_ERROR "orvane_test_properties(${test}): LABELS required, unknown: ${T_UNPARSED_ARGUMENTS}")
  endif()
  _orvane_timeout(timeout "${T_TIMEOUT}" ${T_LABELS})
  set_tests_properties(${test} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${timeout}
                                          FAIL_REGULAR_EXPRESSION "${ORVANE_SANITIZER_FAILURES}")
endfunction()

# orvane_add_gtest(<name> LABELS <labels...> SOURCES <files...> [LIBS <libs...>] [TIMEOUT <s>])
# A GoogleTest executable whose tests are registered one by one with CTest.
function(orvane_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
  _orvane_check_args(orvane_add_gtest T)
  _orvane_timeout(timeout "${T_TIMEOUT}" ${T_LABELS})
  add_executable(${name} ${T_SOURCES})
  orvane_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT ${timeout} FAIL_REGULAR_EXPRESSION "${ORVANE_SANITIZER_FAILURES}"
    DISCOVERY_TIMEOUT 60)
  # The discovered tests' properties pass through flattened lists on their
  # way to CTest, which would split a list of labels: a script run after
  # the discovery sets them.
  set(labels_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(GENERATE OUTPUT "${labels_script}" CONTENT
"if(${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_script}")
endfunction()

# orvane_add_qtest(<name> LABELS <labels...> SOURCES <files...> [LIBS <libs...>] [TIMEOUT <s>]
#                  [XVFB] [WILL_FAIL])
# A Qt Test executable registered as one CTest test; widget tests run on the
# offscreen platform, QML and WebEngine tests under xvfb-run (label xvfb).
# WILL_FAIL registers a test that proves a failure is caught.
function(orvane_add_qtest name)
  cmake_parse_arguments(T "XVFB;WILL_FAIL" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
  _orvane_check_args(orvane_add_qtest T)
  if(T_XVFB)
    list(APPEND T_LABELS xvfb)
  endif()
  add_executable(${name} ${T_SOURCES})
  orvane_warnings(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt5::Test)
  if(T_XVFB)
    add_test(NAME ${name} COMMAND xvfb-run -a $<TARGET_FILE:${name}>)
    set(qpa "")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(qpa "QT_QPA_PLATFORM=offscreen")
  endif()
  # Each test gets a home folder of its own, so the settings it reads and
  # writes are its own.
  set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
  file(MAKE_DIRECTORY "${home}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "HOME=${home};${qpa};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  orvane_test_properties(${name} LABELS ${T_LABELS} TIMEOUT "${T_TIMEOUT}")
  if(T_WILL_FAIL)
    set_tests_properties(${name} PROPERTIES WILL_FAIL TRUE)
  endif()
endfunction()
