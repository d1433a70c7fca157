# Compiled-in resource bundles of the application and the player.

# orvane_copy_fonts(<out dir> <entries var> <files var> <alias=source>...)
# Copies each Debian font /usr/share/fonts/truetype/<source> into <out dir>
# and appends its qrc line under <alias> to <entries var> and its copy to
# <files var>.
function(orvane_copy_fonts out entries_var files_var)
  set(entries "${${entries_var}}")
  set(files "${${files_var}}")
  foreach(entry ${ARGN})
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 alias)
    list(GET entry 1 source)
    set(path "/usr/share/fonts/truetype/${source}")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "Font ${path} is missing: run scripts/install-deps.sh")
    endif()
    get_filename_component(name "${alias}" NAME)
    configure_file("${path}" "${out}/${name}" COPYONLY)
    list(APPEND files "${out}/${name}")
    string(APPEND entries "    <file alias=\"${alias}\">${out}/${name}</file>\n")
  endforeach()
  set(${entries_var} "${entries}" PARENT_SCOPE)
  set(${files_var} "${files}" PARENT_SCOPE)
endfunction()

# orvane_resource_bundle(<name> <cpp var> <qrc entries> <depends>...)
# Writes <name>.qrc from the entries and compiles it with rcc into a source
# file (its path in <cpp var>); users call Q_INIT_RESOURCE(<name>).
function(orvane_resource_bundle name cpp_var entries)
  set(qrc "${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc")
  file(WRITE "${qrc}.in" "<RCC>\n  <qresource prefix=\"/\">\n${entries}  </qresource>\n</RCC>\n")
  configure_file("${qrc}.in" "${qrc}" COPYONLY)
  set(cpp "${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}.cpp")
  add_custom_command(
    OUTPUT "${cpp}"
    COMMAND Qt5::rcc --name ${name} --output "${cpp}" "${qrc}"
    DEPENDS "${qrc}" ${ARGN}
    COMMENT "Compiling the resource bundle ${name}"
    VERBATIM)
  set(${cpp_var} "${cpp}" PARENT_SCOPE)
endfunction()

# orvane_render_pictures(<out dir> <comment> <svg> <picture> [<svg> <picture>...])
# Renders each SVG drawing into its picture with gmlx_svg_render at build
# time (the pictures are the outputs of the command).
function(orvane_render_pictures out comment)
  set(svgs "")
  set(pictures "")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs svg picture)
    list(APPEND svgs "${svg}")
    list(APPEND pictures "${picture}")
  endwhile()
  add_custom_command(
    OUTPUT ${pictures}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out}"
    COMMAND gmlx_svg_render ${ARGN}
    DEPENDS gmlx_svg_render ${svgs}
    COMMENT "${comment}"
    VERBATIM)
endfunction()
