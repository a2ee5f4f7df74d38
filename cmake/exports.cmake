# Reads the command table, src/exports/exports.txt, and writes what is built
# from it: the module-definition files of the DLLs and the package, the
# export list of the Windows hosts, and qv_commands.inc, the X-macro every
# list of the commands in the sources expands:
#   QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused)
# stem is the name without qv_; p1 ... p4 say what words 1 ... 4 point at
# (ptr_none or ptr_<kind>).
set(QV_EXPORTS_FILE ${CMAKE_SOURCE_DIR}/src/exports/exports.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_EXPORTS_FILE})
file(STRINGS ${QV_EXPORTS_FILE} qv_export_lines REGEX "^[0-9]+[ \t]+[a-z0-9_]+")
set(qv_def "LIBRARY qv_pix8\nEXPORTS\n")
set(qv_dist_def "LIBRARY qv_pix8.dll\nEXPORTS\n")
set(qv_imp_def "LIBRARY qv_pix8.dll\nEXPORTS\n")
set(qv_checked_def "LIBRARY qv_pix8_checked\nEXPORTS\n")
set(qv_inc "/* generated from src/exports/exports.txt by cmake/exports.cmake */\n")
set(QV_EXPORT_NAMES "")
set(qv_word "([a-z_]+|-)")
set(qv_row "^([0-9]+)[ \t]+(qv_[a-z0-9_]+)[ \t]+([a-z]+)[ \t]+${qv_word}[ \t]+${qv_word}[ \t]+${qv_word}[ \t]+${qv_word}[ \t]+(QV_[A-Z0-9_]+)[ \t]*$")
set(qv_kinds screen_read screen_write text_read path_write palette_write)
set(qv_next 1)
foreach(line IN LISTS qv_export_lines)
  if(NOT line MATCHES "${qv_row}")
    message(FATAL_ERROR "src/exports/exports.txt: a row needs ordinal, name, group, four words and a result: ${line}")
  endif()
  set(ord ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  set(group ${CMAKE_MATCH_3})
  set(words "")
  foreach(k 4 5 6 7)
    set(w ${CMAKE_MATCH_${k}})
    if(w STREQUAL "-")
      list(APPEND words ptr_none)
    elseif(w IN_LIST qv_kinds)
      list(APPEND words ptr_${w})
    else()
      message(FATAL_ERROR "src/exports/exports.txt: ${name}: unknown word kind ${w}")
    endif()
  endforeach()
  set(refused ${CMAKE_MATCH_8})
  if(NOT ord EQUAL qv_next)
    message(FATAL_ERROR "src/exports/exports.txt: ${name} has ordinal ${ord}, the next is ${qv_next}")
  endif()
  math(EXPR qv_next "${qv_next} + 1")
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${group})
    message(FATAL_ERROR "src/exports/exports.txt: ${name}: no group src/${group}")
  endif()
  string(REGEX REPLACE "^qv_" "" short ${name})
  string(REPLACE ";" ", " words "${words}")
  string(APPEND qv_def "  _${name}@16 = ${name}@16 @${ord}\n")
  string(APPEND qv_checked_def "  _${name}@16 = checked_${short}@16 @${ord}\n")
  string(APPEND qv_dist_def "  _${name}@16 @${ord}\n")
  string(APPEND qv_imp_def "  ${name}@16 @${ord} == _${name}@16\n")
  string(APPEND qv_inc "QV_COMMAND_ROW(${ord}, ${name}, ${short}, ${group}, ${words}, ${refused})\n")
  list(APPEND QV_EXPORT_NAMES ${name})
endforeach()
# The export list of the Windows hosts (the test host, the playground).
set(qv_hdr "/* generated from src/exports/exports.txt */
static const struct { unsigned ordinal; const char *name; } qv_export_list[] = {
#define QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused) {ordinal##u, #name},
#include \"qv_commands.inc\"
#undef QV_COMMAND_ROW
};
")
# The test build of the DLL exports the same commands and the controls of
# its failing allocator (tests/win/faulty/).
string(REPLACE "LIBRARY qv_pix8\n" "LIBRARY qv_pix8_faulty\n" qv_faulty_def "${qv_def}")
string(APPEND qv_faulty_def "  qv_fault_countdown\n  qv_fault_persist\n  qv_fault_live_blocks\n")
# The bench's build of the DLL capped at the SSE2 path exports the same commands.
string(REPLACE "LIBRARY qv_pix8\n" "LIBRARY qv_pix8_sse2\n" qv_sse2_def "${qv_def}")
# qv_pix8.def links the DLL: each exported name bound to the stdcall symbol.
# The dist form lists the DLL's exports as they are, for other linkers; the
# package makes qv_pix8.lib from it with lld-link, which reads a decorated
# name the way Microsoft's tools do: the symbol _qv_pset8@16 imports the
# export _qv_pset8@16 as it is.
# The import form maps the symbol a C caller references (qv_pset8@16) to the
# exported name (_qv_pset8@16), for dlltool's import library.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/qv_pix8.def CONTENT "${qv_def}")
# The checked DLL binds the same names and ordinals to its checking wrappers.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/qv_pix8_checked.def CONTENT "${qv_checked_def}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/qv_pix8_faulty.def CONTENT "${qv_faulty_def}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/qv_pix8_sse2.def CONTENT "${qv_sse2_def}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/dist/qv_pix8.def CONTENT "${qv_dist_def}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/qv_pix8_import.def CONTENT "${qv_imp_def}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/qv_commands.inc CONTENT "${qv_inc}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/export_list.h CONTENT "${qv_hdr}")
