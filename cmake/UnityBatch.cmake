# Writes one translation unit for a batch of files:
#   cmake -DOUT=<file.cpp> -DSOURCES=<a.cpp|b.cpp> -DBATCH=<name> -DROOT=<folder>
#         [-DPLAIN=ON] -P UnityBatch.cmake
# Files are named relative to ROOT, a folder the unit's include path holds, so that the
# unit reads the same in every checkout and the compiler cache serves a clone too.
# PLAIN (a library's files): the files one after the other. Otherwise (test files):
# every header the files include comes first, once, at file scope; each file is then
# included inside a namespace of its own, where its own includes find their headers
# already read (every header has a guard), so that helpers of the same name in two
# files (a P(x, y), a kLine) stay apart as they do in separate units, and the macros a
# file defines are undefined after it. A file whose definitions belong to a namespace
# of a header (a harness's members) is not batched.
string(REPLACE "|" ";" SOURCES "${SOURCES}")
set(_headers)
if(PLAIN)
  set(SOURCES_SCANNED)
else()
  set(SOURCES_SCANNED ${SOURCES})
endif()
foreach(_src IN LISTS SOURCES_SCANNED)
  get_filename_component(_dir "${_src}" DIRECTORY)
  file(STRINGS "${_src}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]+[>\"])")
      continue()
    endif()
    set(_h "${CMAKE_MATCH_1}")
    # A quoted include beside its file is named from ROOT: the generated unit (in the
    # build folder) would not find it beside itself.
    if(_h MATCHES "^\"(.*)\"$")
      if(EXISTS "${_dir}/${CMAKE_MATCH_1}")
        file(RELATIVE_PATH _rel "${ROOT}" "${_dir}/${CMAKE_MATCH_1}")
        set(_h "\"${_rel}\"")
      endif()
    endif()
    list(FIND _headers "${_h}" _seen)
    if(_seen EQUAL -1)
      list(APPEND _headers "${_h}")
    endif()
  endforeach()
endforeach()

set(_text "// Generated from the files below (cmake/UnityBatch.cmake): do not edit.\n")
foreach(_h IN LISTS _headers)
  string(APPEND _text "#include ${_h}\n")
endforeach()
set(_n 0)
foreach(_src IN LISTS SOURCES)
  file(RELATIVE_PATH _name "${ROOT}" "${_src}")
  if(PLAIN)
    string(APPEND _text "#include \"${_name}\"\n")
    continue()
  endif()
  string(APPEND _text "\nnamespace zar_unity_${BATCH}_${_n} {\nnamespace {\n#include \"${_name}\"\n}  // namespace\n}  // namespace zar_unity_${BATCH}_${_n}\n")
  # A macro the file defines ends with it, as it would at the end of its own unit.
  file(STRINGS "${_src}" _defines REGEX "^[ \t]*#[ \t]*define[ \t]+[A-Za-z_]")
  foreach(_d IN LISTS _defines)
    # (A line with a semicolon comes as several items; only its start names the macro.)
    if(_d MATCHES "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      string(APPEND _text "#undef ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  math(EXPR _n "${_n} + 1")
endforeach()

# Written only when it changes, so that an unchanged batch is not compiled again.
if(EXISTS "${OUT}")
  file(READ "${OUT}" _old)
  if(_old STREQUAL _text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${_text}")
