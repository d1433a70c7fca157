# The program's start-up (gmlx_desktop_probe: main()'s set-up and main window
# under the start-up probe) under xvfb-run with a home of its own that holds a
# stored session: it starts, reopens the session and, told by the probe,
# saves a picture of its window, names its title, docks and menus and quits
# with exit code 0, writing no Qt warning but those allowed below.
#   cmake -DPROGRAM=<gmlx_desktop_probe> -DHOME_DIR=<folder> -DSAMPLE_DIR=<sample folder>
#         -DPICTURE=<png> -P desktop_e2e.cmake
# The home holds its own copy of the sample sessions: other tests open the
# build's copy at the same time, and an archive open elsewhere is locked.
file(REMOVE_RECURSE "${HOME_DIR}")
file(COPY "${SAMPLE_DIR}" DESTINATION "${HOME_DIR}")
get_filename_component(sample "${SAMPLE_DIR}" NAME)
file(GLOB SESSION "${HOME_DIR}/${sample}/*/001_*.hdf5")
file(WRITE "${HOME_DIR}/.QVN/settings3.ini" "[dataSession]\nsession=${SESSION}\n")
file(REMOVE "${PICTURE}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "HOME=${HOME_DIR}"
          "QT_MESSAGE_PATTERN=%{type}: %{message}" xvfb-run -a -s "-screen 0 1600x900x24"
          "${PROGRAM}" "${PICTURE}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 90)
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "the program exited with ${result}\n${out}\n${err}")
endif()
if(NOT out MATCHES "first expose [0-9]+ ms")
  message(FATAL_ERROR "no first-expose line\n${out}\n${err}")
endif()
set(expected
  "title: Orvane Telemetry\n"
  "docks: Lap Data, Lap Viewer, Reference Lap Data, Telemetry Explorer, Track Viewer\n"
  "menus: &Data, &Widgets, &Workspace, &Settings\n")
string(JOIN "" expected ${expected})
string(FIND "${out}" "${expected}" found)
if(found EQUAL -1 OR NOT EXISTS "${PICTURE}")
  message(FATAL_ERROR "window not as expected or no picture at ${PICTURE}\n${out}\n${err}")
endif()
if(NOT EXISTS "${HOME_DIR}/.QVN/workspace/5.wks")
  message(FATAL_ERROR "the workspace was not seeded\n${err}")
endif()
file(READ "${HOME_DIR}/.QVN/settings3.ini" ini)
string(FIND "${ini}" "recentArchiveList=${SESSION}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the stored session was not reopened:\n${ini}\n${err}")
endif()

# Warnings the program writes by design: the family of each compiled-in font
# it registers; the delta plot plug-in's class name between two rules; each
# gadget action as the video actions follow the session; and the platform's
# note on a missing XDG_RUNTIME_DIR, which comes before any code of ours runs.
set(allowed
  "^warning: (DejaVu Sans( Condensed| Mono)?|Carlito)$"
  "^warning: (----------------------|DiffTimePlot)$"
  "^warning: QAction\\(0x[0-9a-f]+"
  "^warning: QStandardPaths: XDG_RUNTIME_DIR not set")
string(REPLACE "\n" ";" lines "${err}")
foreach(line IN LISTS lines)
  if(line MATCHES "^(warning|critical|fatal): ")
    set(known FALSE)
    foreach(pattern IN LISTS allowed)
      if(line MATCHES "${pattern}")
        set(known TRUE)
      endif()
    endforeach()
    if(NOT known)
      message(FATAL_ERROR "unexpected Qt message: ${line}\n${err}")
    endif()
  endif()
endforeach()
