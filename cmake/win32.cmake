# The DLL, the Windows test host and the demo host, cross-built with mingw.
enable_language(ASM)

add_library(qv_pix8 SHARED ${QV_LIB_SOURCES} ${CMAKE_BINARY_DIR}/generated/qv_pix8.def)
target_compile_options(qv_pix8 PRIVATE ${QV_LIB_FLAGS})
target_link_options(qv_pix8 PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--no-undefined)
target_link_libraries(qv_pix8 PRIVATE gdi32 user32 comdlg32)
set_target_properties(qv_pix8 PROPERTIES
  PREFIX "" OUTPUT_NAME qv_pix8
  IMPORT_PREFIX "lib" IMPORT_SUFFIX ".dll.a"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Hosts of our own: statically linked, loading the DLL by path at run time.
function(qv_win_host target)
  target_compile_options(${target} PRIVATE ${QV_TARGET_FLAGS} -Wall -Wextra)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated ${CMAKE_SOURCE_DIR}/tests/win ${CMAKE_SOURCE_DIR}/src)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  target_link_libraries(${target} PRIVATE gdi32 user32 comdlg32 version)
  add_dependencies(${target} qv_pix8)
endfunction()

file(GLOB QV_WIN_SUITE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/win/*.cpp ${CMAKE_SOURCE_DIR}/tests/win/*.S)
add_executable(win_suite ${QV_WIN_SUITE_SOURCES})
set_target_properties(win_suite PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
qv_win_host(win_suite)

file(GLOB QV_DEMO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/*.cpp)
add_executable(demo_host ${QV_DEMO_SOURCES})
set_target_properties(demo_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/demo)
target_include_directories(demo_host PRIVATE ${CMAKE_SOURCE_DIR}/demo)
qv_win_host(demo_host)
