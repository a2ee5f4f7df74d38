# The DLL, the Windows test host and the demo host, cross-built with mingw.
enable_language(ASM)
enable_language(RC)

configure_file(${CMAKE_SOURCE_DIR}/src/dll/version.h.in ${CMAKE_BINARY_DIR}/generated/version.h @ONLY)
# qv_dll(TARGET SOURCES...): a build of the DLL, statically linked so that
# it imports only system DLLs, named TARGET.dll beside the hosts. The
# linker's own import library would bind callers to the wrong names; the one
# hosts link with is made by dlltool from the import form of the list.
function(qv_dll target)
  add_library(${target} SHARED ${ARGN})
  target_compile_options(${target} PRIVATE ${QV_LIB_FLAGS})
  # --no-seh: the DLL registers no structured exception handlers (neither
  # our code nor the runtime pieces linked in touch fs:0), and says so in
  # its header, as a SafeSEH image would with a handler table.
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--no-undefined -Wl,--no-seh)
  target_link_libraries(${target} PRIVATE gdi32 user32 comdlg32)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${target}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/ld)
endfunction()

qv_dll(qv_pix8 ${QV_RELEASE_SOURCES} ${CMAKE_SOURCE_DIR}/src/dll/version.rc
  ${CMAKE_BINARY_DIR}/generated/qv_pix8.def)
target_include_directories(qv_pix8 PRIVATE ${CMAKE_BINARY_DIR}/generated)
# With line tables: the package splits them into a file of their own, so a
# crash address in the shipped DLL can be read back to a source line.
target_compile_options(qv_pix8 PRIVATE -g)
find_program(QV_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
add_custom_command(TARGET qv_pix8 POST_BUILD
  COMMAND ${QV_DLLTOOL} -d ${CMAKE_BINARY_DIR}/generated/qv_pix8_import.def -l ${CMAKE_BINARY_DIR}/libqv_pix8.dll.a
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/generated/dist/qv_pix8.def ${CMAKE_BINARY_DIR}/qv_pix8.def
  BYPRODUCTS ${CMAKE_BINARY_DIR}/libqv_pix8.dll.a ${CMAKE_BINARY_DIR}/qv_pix8.def
  COMMENT "import library and module-definition file")

# The checked DLL: the same sources and exports, with the checking layer in
# front of every command (docs/checked.md).
qv_dll(qv_pix8_checked ${QV_CHECKED_DLL_SOURCES} ${CMAKE_SOURCE_DIR}/src/dll/version.rc
  ${CMAKE_BINARY_DIR}/generated/qv_pix8_checked.def)
target_include_directories(qv_pix8_checked PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(qv_pix8_checked PRIVATE QV_CHECKED)

# A test build of the DLL for the Windows suite, never shipped: the same
# sources, with an allocator that fails on demand, set by QV_PIX8_FAIL_AT
# when it is loaded and by its one extra export while it runs.
qv_dll(qv_pix8_faulty ${QV_RELEASE_SOURCES} ${CMAKE_SOURCE_DIR}/tests/win/faulty/fault_control.cpp
  ${CMAKE_BINARY_DIR}/generated/qv_pix8_faulty.def)
target_compile_definitions(qv_pix8_faulty PRIVATE QV_FAULT_INJECTION)
target_include_directories(qv_pix8_faulty PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)

# A bench build of the DLL, never shipped and built by `make bench` only:
# the same sources with start-up's path choice held at SSE2, so that the
# floor every processor runs is timed beside the dispatched path.
qv_dll(qv_pix8_sse2 ${QV_RELEASE_SOURCES} ${CMAKE_BINARY_DIR}/generated/qv_pix8_sse2.def)
set_target_properties(qv_pix8_sse2 PROPERTIES EXCLUDE_FROM_ALL ON)
target_compile_definitions(qv_pix8_sse2 PRIVATE QV_PATH_SSE2)
target_include_directories(qv_pix8_sse2 PRIVATE ${CMAKE_BINARY_DIR}/generated)

# The parts our hosts share: the 8-bit DIB screen and the PNG writer, with
# zlib's static library, so that no host imports a DLL beyond the system's.
find_path(QV_ZLIB_INCLUDE zlib.h REQUIRED)
find_library(QV_ZLIB NAMES libz.a REQUIRED)
file(GLOB QV_HOST_COMMON_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosts/common/*.cpp)
add_library(qv_host_common STATIC ${QV_HOST_COMMON_SOURCES})
target_compile_options(qv_host_common PRIVATE ${QV_TARGET_FLAGS} -Wall -Wextra)
target_include_directories(qv_host_common PUBLIC ${CMAKE_SOURCE_DIR}/hosts/common ${CMAKE_SOURCE_DIR}/include
  ${QV_ZLIB_INCLUDE})
target_link_libraries(qv_host_common PUBLIC ${QV_ZLIB} gdi32)

# Hosts of our own: statically linked, loading the DLL by path at run time.
function(qv_win_host target)
  target_compile_options(${target} PRIVATE ${QV_TARGET_FLAGS} -Wall -Wextra)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated ${CMAKE_SOURCE_DIR}/tests/win ${CMAKE_SOURCE_DIR}/include)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  target_link_libraries(${target} PRIVATE qv_host_common gdi32 user32 comdlg32 version psapi)
  add_dependencies(${target} qv_pix8 qv_pix8_checked)
endfunction()

file(GLOB QV_WIN_SUITE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/win/*.cpp ${CMAKE_SOURCE_DIR}/tests/win/*.S)
add_executable(win_suite ${QV_WIN_SUITE_SOURCES})
set_target_properties(win_suite PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
qv_win_host(win_suite)
add_dependencies(win_suite qv_pix8_faulty)

file(GLOB QV_DEMO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/*.cpp)
add_executable(demo_host ${QV_DEMO_SOURCES})
set_target_properties(demo_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/demo)
target_include_directories(demo_host PRIVATE ${CMAKE_SOURCE_DIR}/demo)
qv_win_host(demo_host)

# The playground: runs a script of calls against the DLL beside it.
file(GLOB QV_PLAY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/play/*.cpp)
# The replay compares screens with the recorder's own byte search.
add_executable(qv_play ${QV_PLAY_SOURCES} ${CMAKE_SOURCE_DIR}/src/checked/check_diff.cpp)
target_include_directories(qv_play PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(qv_play PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
qv_win_host(qv_play)

# The host whose run the replay tests record (tests/replay).
add_executable(record_host ${CMAKE_SOURCE_DIR}/tests/replay/record_host.cpp)
set_target_properties(record_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
qv_win_host(record_host)

# A host in plain C linked at load time through the import library and the
# public header; the DLL is copied beside it, where Windows looks first.
add_executable(win_linked ${CMAKE_SOURCE_DIR}/tests/win/linked/linked_host.c)
set_target_properties(win_linked PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests C_STANDARD 90)
target_compile_options(win_linked PRIVATE -Wall -Wextra -pedantic)
target_include_directories(win_linked PRIVATE ${CMAKE_SOURCE_DIR}/include ${CMAKE_BINARY_DIR}/generated)
target_link_options(win_linked PRIVATE -static -static-libgcc)
target_link_libraries(win_linked PRIVATE ${CMAKE_BINARY_DIR}/libqv_pix8.dll.a version)
add_dependencies(win_linked qv_pix8)
add_custom_command(TARGET win_linked POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:qv_pix8> ${CMAKE_BINARY_DIR}/tests/qv_pix8.dll)

# The bench host: times the DLL through its exports beside copies of the
# same bytes and the plain forms; built by `make bench` only.
add_subdirectory(tests/plain EXCLUDE_FROM_ALL)
file(GLOB QV_BENCH_WIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/win/*.cpp)
add_executable(qv_bench_win EXCLUDE_FROM_ALL ${QV_BENCH_WIN_SOURCES} ${CMAKE_SOURCE_DIR}/src/slots/trig.cpp
  ${CMAKE_SOURCE_DIR}/src/slots/nibbles.cpp ${CMAKE_SOURCE_DIR}/src/slots/nibbles_ssse3.cpp)
set_target_properties(qv_bench_win PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_include_directories(qv_bench_win PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
target_link_libraries(qv_bench_win PRIVATE qv_plain)
qv_win_host(qv_bench_win)

# A host that faults on purpose: a crash under Wine must end its test at once.
add_executable(win_fault ${CMAKE_SOURCE_DIR}/tests/win/fault/fault_host.c)
set_target_properties(win_fault PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_compile_options(win_fault PRIVATE -O0 -Wall -Wextra)
target_link_options(win_fault PRIVATE -static -static-libgcc)
target_link_libraries(win_fault PRIVATE user32)
