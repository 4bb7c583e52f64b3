# The layering of the subsystems, checked on the sources: a subsystem's code
# includes headers of core's windows (core/ui) and of the logic of the
# subsystems below it only; its logic includes no window header at all. Only
# the program's composition root (apps/) sees every subsystem. Run at
# configure time and as a test (ctest -L program):
#   cmake -DZV_SOURCE_DIR=<source folder> -P cmake/CheckLayers.cmake
# Platform layers and the maker's library count as below every subsystem.
set(ZV_LAYERS core geodesy terrain updatecheck pictures mainwindow network radiolink studies editors
              route overlays imagery view3d livepos pathviewer updater)
set(violations "")
foreach(sub IN LISTS ZV_LAYERS)
  if(NOT IS_DIRECTORY ${ZV_SOURCE_DIR}/${sub})
    continue()
  endif()
  list(FIND ZV_LAYERS ${sub} own)
  file(GLOB_RECURSE sources RELATIVE ${ZV_SOURCE_DIR} ${ZV_SOURCE_DIR}/${sub}/*.h ${ZV_SOURCE_DIR}/${sub}/*.cpp)
  foreach(src IN LISTS sources)
    if(src MATCHES "_(test|fuzz)\\.cpp$" OR src MATCHES "/testdata/")
      continue()
    endif()
    set(in_ui FALSE)
    if(src MATCHES "^${sub}/ui/")
      set(in_ui TRUE)
    endif()
    file(STRINGS ${ZV_SOURCE_DIR}/${src} includes REGEX "^#include \"[a-z0-9]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z0-9]+)/.*" "\\1" other "${line}")
      string(REGEX MATCH "^#include \"[a-z0-9]+/ui/" is_ui "${line}")
      list(FIND ZV_LAYERS ${other} pos)
      if(pos LESS 0 OR other STREQUAL sub AND (in_ui OR NOT is_ui))
        continue()  # platform, the maker's library, test support, or its own code
      endif()
      if(is_ui AND NOT in_ui)
        list(APPEND violations "${src}: ${line} (logic including windows)")
      elseif(is_ui AND NOT other STREQUAL "core")
        list(APPEND violations "${src}: ${line} (windows of another subsystem)")
      elseif(pos GREATER own)
        list(APPEND violations "${src}: ${line} (a subsystem above ${sub})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Layering broken:\n  ${text}")
endif()
