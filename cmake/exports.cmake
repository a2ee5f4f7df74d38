# Reads src/exports/exports.txt and writes the module-definition file of the
# DLL and a header with the same list for the Windows test host.
set(QV_EXPORTS_FILE ${CMAKE_SOURCE_DIR}/src/exports/exports.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_EXPORTS_FILE})
file(STRINGS ${QV_EXPORTS_FILE} qv_export_lines REGEX "^[0-9]+[ \t]+[a-z0-9_]+")
set(qv_def "LIBRARY qv_pix8\nEXPORTS\n")
set(qv_dist_def "LIBRARY qv_pix8.dll\nEXPORTS\n")
set(qv_imp_def "LIBRARY qv_pix8.dll\nEXPORTS\n")
set(qv_checked_def "LIBRARY qv_pix8_checked\nEXPORTS\n")
set(qv_hdr "/* generated from src/exports/exports.txt */\nstatic const struct { unsigned ordinal; const char *name; } qv_export_list[] = {\n")
set(QV_EXPORT_NAMES "")
foreach(line IN LISTS qv_export_lines)
  string(REGEX MATCH "^([0-9]+)[ \t]+([a-z0-9_]+)" _ "${line}")
  set(ord ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  string(APPEND qv_def "  _${name}@16 = ${name}@16 @${ord}\n")
  string(REGEX REPLACE "^qv_" "checked_" checked ${name})
  string(APPEND qv_checked_def "  _${name}@16 = ${checked}@16 @${ord}\n")
  string(APPEND qv_dist_def "  _${name}@16 @${ord}\n")
  string(APPEND qv_imp_def "  ${name}@16 @${ord} == _${name}@16\n")
  string(APPEND qv_hdr "    {${ord}u, \"${name}\"},\n")
  list(APPEND QV_EXPORT_NAMES ${name})
endforeach()
string(APPEND qv_hdr "};\n")
# The test build of the DLL exports the same commands and the controls of
# its failing allocator (tests/win/faulty/).
string(REPLACE "LIBRARY qv_pix8\n" "LIBRARY qv_pix8_faulty\n" qv_faulty_def "${qv_def}")
string(APPEND qv_faulty_def "  qv_fault_countdown\n  qv_fault_persist\n  qv_fault_live_blocks\n")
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
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/dist/qv_pix8.def CONTENT "${qv_dist_def}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/qv_pix8_import.def CONTENT "${qv_imp_def}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/export_list.h CONTENT "${qv_hdr}")
