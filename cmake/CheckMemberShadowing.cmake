# A class of the application must not declare a data member of the same name
# as one of its base classes: the base's own code would go on using its member
# while the class's code uses the other. GCC has no warning for this; clang's
# -Wshadow-field has.
#
# orvane_member_shadowing_check(<test> TARGETS <targets...> HEADERS <globs...>)
# adds a test that parses every header the globs find in one translation unit
# with clang, -Wshadow-field as an error, under the include folders and
# definitions the targets compile with. Folders outside the project count as
# system folders, so the libraries' own headers are not judged. Without clang
# the test is left out.
#
# Run as a script (cmake -P) by that test, with CLANGXX, DIR (the folder of
# the generated unit and lists) and ROOTS (the project's folders, "|"-joined).
function(orvane_member_shadowing_check test)
  cmake_parse_arguments(S "" "" "TARGETS;HEADERS" ${ARGN})
  find_program(ORVANE_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
  if(NOT ORVANE_CLANGXX)
    message(STATUS "${test}: clang++ not found, the member shadowing check is left out")
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${S_HEADERS})
  list(SORT headers)
  set(unit "")
  foreach(header IN LISTS headers)
    string(APPEND unit "#include \"${header}\"\n")
  endforeach()
  set(dir "${CMAKE_BINARY_DIR}/member_shadowing/${test}")
  file(GENERATE OUTPUT "${dir}/all_headers.cpp" CONTENT "${unit}")
  set(includes "")
  set(defines "")
  foreach(target IN LISTS S_TARGETS)
    string(APPEND includes "$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,\n>\n")
    string(APPEND defines "$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,\n>\n")
  endforeach()
  file(GENERATE OUTPUT "${dir}/includes.txt" CONTENT "${includes}")
  file(GENERATE OUTPUT "${dir}/defines.txt" CONTENT "${defines}")
  add_test(NAME ${test}
           COMMAND ${CMAKE_COMMAND} -DCLANGXX=${ORVANE_CLANGXX} -DDIR=${dir}
                   "-DROOTS=${PROJECT_SOURCE_DIR}|${PROJECT_BINARY_DIR}"
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckMemberShadowing.cmake)
  orvane_test_properties(${test} LABELS layers TIMEOUT 300)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" roots "${ROOTS}")
  set(args -std=c++17 -fPIC -fsyntax-only -Wno-everything -Wshadow-field -Werror=shadow-field)
  file(STRINGS "${DIR}/includes.txt" includes)
  list(REMOVE_DUPLICATES includes)
  foreach(folder IN LISTS includes)
    set(flag -isystem)
    foreach(root IN LISTS roots)
      string(FIND "${folder}" "${root}" at)
      if(at EQUAL 0)
        set(flag -I)
      endif()
    endforeach()
    list(APPEND args ${flag} "${folder}")
  endforeach()
  file(STRINGS "${DIR}/defines.txt" defines)
  list(REMOVE_DUPLICATES defines)
  foreach(define IN LISTS defines)
    list(APPEND args "-D${define}")
  endforeach()
  execute_process(COMMAND "${CLANGXX}" ${args} "${DIR}/all_headers.cpp"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT "${err}${out}" STREQUAL "")
    message(FATAL_ERROR "A member hides a member of a base class (or the headers do not parse):\n${out}${err}")
  endif()
endif()
