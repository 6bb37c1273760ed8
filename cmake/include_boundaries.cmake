# Which folder of src/ may include which: arrows point down only.
#
#   core/     core/
#   link/     core/ link/
#   device/   core/ device/
#   ui/       core/ device/ ui/
#   sim/      core/ link/ device/ sim/
#   app/      everything (it wires the windows together); its files outside app/qt/ are plain
#   cli/      like a tool, and also the engines of every tool: txcli is the second front end of the same
#             engines, as app/ is the first. Of the Qt layer only the ports (link/qt), never Qt Gui
#             (core/qt) nor a widget (ui/ or a tool's qt/ folder): txcli runs on a headless PC
#   any other folder is a tool (monitor/, parameters/, protocol/, recorder/, ramp/, publish/, ...): core/, link/,
#   device/, ui/, its own folder, and the monitor's public interface below: the request interface through
#   which the editors reach the bus and read the devices, the view interface, and the seam through which
#   the parameter panel sits in the monitor window. What two tools share moves down to device/
#   (facts about the controllers) or ui/ (pieces of the windows).
#
# A file's folder says whether it is Qt: a file outside ui/, cli/ and every qt/ folder is plain (engine code,
# or the demo's bus in app/) and includes neither ui/ nor anything under a qt/ folder. cli/ is txcli's
# program: a front end on Qt Core like app/qt, never on Qt Gui or the widgets.
#
# Usage: cmake -DSOURCE_DIR=<the src folder> -P include_boundaries.cmake
# Prints every crossing as "file: #include "path"" and fails when there is one.
cmake_minimum_required(VERSION 3.24)

set(LOWER_core core)
set(LOWER_link core link)
set(LOWER_device core device)
set(LOWER_ui core device ui)
set(LOWER_sim core link device sim)
set(TOOL_ALLOWED core link device ui)
set(MONITOR_INTERFACE
    monitor/engine_requests.h
    monitor/monitor_answer.h
    monitor/monitor_view.h
    monitor/monitor_display.h
    monitor/qt/monitor_parameter_panel.h)

if(NOT DEFINED SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "include_boundaries: SOURCE_DIR is not a folder: '${SOURCE_DIR}'")
endif()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp")
if(NOT files)
  message(FATAL_ERROR "include_boundaries: no sources under '${SOURCE_DIR}' (give an absolute path)")
endif()
list(SORT files)
set(crossings "")
set(count 0)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" from "${file}")
  if(from STREQUAL file)
    continue()
  endif()
  set(plain TRUE)
  if(file MATCHES "/qt/" OR from STREQUAL "ui" OR from STREQUAL "cli")
    set(plain FALSE)
  endif()
  if(DEFINED LOWER_${from})
    set(allowed ${LOWER_${from}})
  else()
    set(allowed ${TOOL_ALLOWED} ${from})
  endif()
  if(plain)
    file(STRINGS "${SOURCE_DIR}/${file}" qtHeaders REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
    foreach(line IN LISTS qtHeaders)
      string(STRIP "${line}" line)
      string(APPEND crossings "  ${file}: ${line} (plain code reaching for Qt)\n")
      math(EXPR count "${count} + 1")
    endforeach()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" path "${line}")
    string(REGEX MATCH "^[^/]+" to "${path}")
    if(to STREQUAL path)
      continue()  # a header beside the file
    endif()
    if(NOT to STREQUAL ".." AND NOT IS_DIRECTORY "${SOURCE_DIR}/${to}")
      continue()  # not one of ours
    endif()
    if(plain AND (to STREQUAL "ui" OR path MATCHES "/qt/"))
      string(APPEND crossings "  ${file}: #include \"${path}\" (plain code reaching for Qt)\n")
      math(EXPR count "${count} + 1")
      continue()
    endif()
    if(from STREQUAL "app")
      continue()
    endif()
    if(from STREQUAL "cli" AND (to STREQUAL "ui" OR (path MATCHES "/qt/" AND NOT path MATCHES "^link/qt/")))
      string(APPEND crossings "  ${file}: #include \"${path}\" (txcli reaching for Qt Gui or a widget)\n")
      math(EXPR count "${count} + 1")
      continue()
    endif()
    if(to IN_LIST allowed)
      continue()
    endif()
    if(NOT DEFINED LOWER_${from} AND path IN_LIST MONITOR_INTERFACE)
      continue()
    endif()
    if(from STREQUAL "cli" AND NOT to STREQUAL "..")
      continue()
    endif()
    string(APPEND crossings "  ${file}: #include \"${path}\"\n")
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()

if(count GREATER 0)
  message(FATAL_ERROR "${count} include(s) cross a folder boundary:\n${crossings}"
                      "A tool folder may include core/, link/, device/, ui/ (from its qt/ folder) and the "
                      "monitor's interface (see cmake/include_boundaries.cmake); shared pieces move down to "
                      "device/ or ui/.")
endif()
list(LENGTH files checked)
message(STATUS "include boundaries kept in ${checked} files")
