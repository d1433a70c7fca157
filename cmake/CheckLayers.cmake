# The layering rules of the sources, checked by CTest:
#   cmake -DROOT=<checkout> -P cmake/CheckLayers.cmake
# - the framework (fwk/) includes no Qt header;
# - <netcdf.h> only in the archive model (fwk/src/archive, not its workspace
#   and query engine files) and in the tests and benchmarks that compare
#   against raw netCDF calls, the archive content digest of the test support
#   and the generator of the archive fuzz corpus;
# - in the application, WebEngine and WebChannel headers only in
#   View/MapWidget and the shell's help view (View/Shell/HelpView.h/.cpp),
#   Multimedia headers only in View/VideoWidget, Qwt headers
#   only in View/PlotWidget and View/DiffTimeWidget (Kinevo/ is not checked);
# - every Qt test starts through ORVANE_QTEST_MAIN, which installs the
#   handler that fails on unexpected warnings, not through QTEST_MAIN;
# - the application and the player (src/, Kinevo/) start other programs only
#   through src/gmlx_desktop/Process/ (ChildProcess): elsewhere their code
#   (comments, string and character literals aside) names QProcess only for
#   its signals and enums, and calls no fork, exec, posix_spawn, popen,
#   system, g_spawn or unqualified startDetached.
# tests/layers/ holds the check's own fixtures and is skipped.
if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P CheckLayers.cmake")
endif()

set(netcdf_allowed "^(fwk/src/archive/|tests/fwk/archive/|tests/fwk/workspace/|tests/support/ArchiveContent\\.cpp|tests/fwk/fuzz/make_archive_corpus|bench/)")
set(netcdf_engine "^fwk/src/archive/(fwkWorkspace|fwkArchiveQueryManager)")
set(app "src/gmlx_desktop/")
set(starters "^(src/|Kinevo/)")
set(starters_home "^${app}Process/")
set(id "A-Za-z0-9_")
# What is not code. Read from the left, whichever starts first is taken
# whole: a "//" in a string is the string's, a quote in a comment the comment's.
# A number is marked where it starts (a digit after neither a name's
# character nor a quote), so that its digit separators (1'000) open no
# character literal.
string(ASCII 1 number_mark)
set(not_code
  "R\"\\([^)]*\\)+([^)\"][^)]*\\)+)*\""  # R"(raw string)", without a delimiter
  "//[^\n]*"                              # // comment
  "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/"        # /* comment */
  "\"[^\"\\\n]*(\\\\.[^\"\\\n]*)*\""        # "string"
  "'[^'\\\n]*(\\\\.[^'\\\n]*)*'"          # 'c'
  "#[ \t]*include[^\n]*"                 # #include <QProcess>
  "${number_mark}[0-9]([eEpP][+-]|[${id}.]|'[${id}])*") # 1'000
list(JOIN not_code "|" not_code)
# A raw string with a delimiter, R"x(...)x": a pattern cannot pair the
# delimiters, so each one that starts in code is cut out in turn. Every
# opening is numbered with a mark; the first mark left in code names it.
string(ASCII 2 raw_mark)
string(ASCII 3 raw_mark_end)
set(raw_opening "R\"([^()\\ \t\n\"]+)\\(")

# The code of `text` without what is not code, into `out`.
function(code_of text out)
  string(REGEX REPLACE "([^${id}'])([0-9])" "\\1${number_mark}\\2" text "${text}")
  set(cutting 1)
  while(cutting)
    set(marked "")
    set(rest "${text}")
    set(n 0)
    while(rest MATCHES "${raw_opening}")
      string(FIND "${rest}" "${CMAKE_MATCH_0}" at)
      string(SUBSTRING "${rest}" 0 ${at} before)
      string(APPEND marked "${before}${raw_mark}${n}${raw_mark_end}R")
      math(EXPR at "${at} + 1")
      string(SUBSTRING "${rest}" ${at} -1 rest)
      math(EXPR n "${n} + 1")
    endwhile()
    string(APPEND marked "${rest}")
    string(REGEX REPLACE "${not_code}" " " code "${marked}")
    if(NOT code MATCHES "${raw_mark}[0-9]+${raw_mark_end}")
      break()
    endif()
    # Cut that raw string, up to its closing or the end, out of the text.
    string(FIND "${marked}" "${CMAKE_MATCH_0}" at)
    string(SUBSTRING "${marked}" 0 ${at} before)
    string(SUBSTRING "${marked}" ${at} -1 rest)
    string(REGEX REPLACE "${raw_mark}[0-9]+${raw_mark_end}" "" before "${before}")
    string(REGEX REPLACE "${raw_mark}[0-9]+${raw_mark_end}" "" rest "${rest}")
    string(REGEX MATCH "^${raw_opening}" opening "${rest}")
    set(closing ")${CMAKE_MATCH_1}\"")
    string(FIND "${rest}" "${closing}" end)
    if(end LESS 0)
      set(rest "")
    else()
      string(LENGTH "${closing}" length)
      math(EXPR end "${end} + ${length}")
      string(SUBSTRING "${rest}" ${end} -1 rest)
    endif()
    set(text "${before} ${rest}")
  endwhile()
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

# QProcess named for what starts nothing: its signals, its base classes' too,
# and its enums (capitalised, unlike its functions).
set(qprocess_signals "started|finished|errorOccurred|stateChanged|readyReadStandardOutput|readyReadStandardError|\
readyRead|channelReadyRead|bytesWritten|channelBytesWritten|aboutToClose|readChannelFinished|destroyed|objectNameChanged")
set(qprocess_harmless "QProcess[ \t]*::[ \t]*([A-Z]|(${qprocess_signals})([^${id}]|$))")
# What starts a program, in code without the above: any other QProcess
# (made, derived from, aliased, a template argument, started), a
# startDetached but ChildProcess's own, an execute of a Process class (the
# statics QProcess hands down start a plain QProcess), and the system's calls.
set(program_starts
  "(^|[^${id}])QProcess([^${id}]|$)"
  "startDetached[ \t]*\\("
  "Process[ \t]*::[ \t]*execute[ \t]*\\("
  "(^|[^${id}:.>])((std)?::)?(fork|vfork|posix_spawnp?|execvp?e?|execlp?e?|fexecve|popen|system|g_spawn_[${id}]+)[ \t]*\\(")
# The gadget families' libraries: header pattern, home folder, name.
set(family_headers_1 "^(QtWebEngine|QWebEngine|QtWebChannel|QWebChannel)")
set(family_folder_1 "^${app}View/(MapWidget/|Shell/HelpView\\.(h|cpp)$)")
set(family_name_1 "WebEngine/WebChannel")
set(family_headers_2 "^(QtMultimedia|QMedia|QVideo|QAbstractVideo|QAudio|QCamera|QSound|QRadio)")
set(family_folder_2 "^${app}View/VideoWidget/")
set(family_name_2 "Multimedia")
set(family_headers_3 "^(qwt|Qwt)")
set(family_folder_3 "^${app}View/(PlotWidget|DiffTimeWidget)/")
set(family_name_3 "Qwt")

file(GLOB_RECURSE files RELATIVE "${ROOT}" LIST_DIRECTORIES false
  "${ROOT}/fwk/*" "${ROOT}/src/*" "${ROOT}/Kinevo/*" "${ROOT}/tests/*" "${ROOT}/bench/*")
set(violations "")
foreach(file IN LISTS files)
  if(NOT file MATCHES "\\.(h|hh|hpp|c|cc|cpp|cxx|mm)$" OR file MATCHES "^tests/layers/")
    continue()
  endif()
  if(file MATCHES "${starters}" AND NOT file MATCHES "${starters_home}")
    file(READ "${ROOT}/${file}" text)
    code_of("${text}" code)
    # Its semicolons would split the lines, and the list of violations.
    string(REPLACE ";" "" code "${code}")
    string(REPLACE "\n" ";" lines "${code}")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "${qprocess_harmless}" " " line_starts "${line}")
      string(REGEX REPLACE "(^|[^${id}:])ChildProcess[ \t]*::[ \t]*startDetached" " " line_starts
        "${line_starts}")
      foreach(start IN LISTS program_starts)
        if(line_starts MATCHES "${start}")
          string(STRIP "${line}" shown)
          list(APPEND violations "${file}: programs start through Process/ChildProcess: ${shown}")
          break()
        endif()
      endforeach()
    endforeach()
  endif()
  file(STRINGS "${ROOT}/${file}" lines
       REGEX "^[ \t]*(#[ \t]*include[ \t]*[<\"]|QTEST_(GUILESS_|APPLESS_)?MAIN[ \t]*\\()")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*QTEST_")
      if(file MATCHES "^tests/")
        list(APPEND violations "${file}: Qt tests start through ORVANE_QTEST_MAIN: ${line}")
      endif()
      continue()
    endif()
    if(NOT line MATCHES "include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    if(file MATCHES "^fwk/" AND header MATCHES "^Q")
      list(APPEND violations "${file}: Qt header <${header}> in the framework")
    endif()
    if(header MATCHES "^netcdf\\.h$" AND (NOT file MATCHES "${netcdf_allowed}" OR file MATCHES "${netcdf_engine}"))
      list(APPEND violations "${file}: <netcdf.h> outside the archive model")
    endif()
    if(file MATCHES "^${app}")
      foreach(i 1 2 3)
        if(header MATCHES "${family_headers_${i}}" AND NOT file MATCHES "${family_folder_${i}}")
          list(APPEND violations "${file}: ${family_name_${i}} header <${header}> outside its gadget family")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

list(LENGTH violations count)
if(count GREATER 0)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "layering check: ${count} violation(s):\n  ${text}")
endif()
message(STATUS "layering check: ${ROOT} is clean")
