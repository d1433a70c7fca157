# Helpers shared by every target of the project.

# Warnings on our own code only.
function(orvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# orvane_add_gtest(<name> LABEL <label> SOURCES <files...> [LIBS <libs...>] [TIMEOUT <s>])
# A GoogleTest executable whose tests are registered one by one with CTest.
function(orvane_add_gtest name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  orvane_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()

# orvane_add_qtest(<name> LABEL <label> SOURCES <files...> [LIBS <libs...>] [TIMEOUT <s>] [XVFB])
# A Qt Test executable registered as one CTest test; widget tests run on the
# offscreen platform, QML and WebEngine tests under xvfb-run.
function(orvane_add_qtest name)
  cmake_parse_arguments(T "XVFB" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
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
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT})
endfunction()
