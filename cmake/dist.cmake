# make dist: the package a host author downloads, build/dist/qv_pix8-<version>.zip.
# The list is drawn up once every target of the build is defined.
find_program(QV_OBJCOPY NAMES i686-w64-mingw32-objcopy REQUIRED)
find_program(QV_LLD_LINK NAMES lld-link lld-link-14 REQUIRED)
set(QV_DIST_NAME qv_pix8-${PROJECT_VERSION})
get_filename_component(QV_DIST_DIR ${CMAKE_BINARY_DIR}/../dist ABSOLUTE)

function(qv_add_dist)
  set(files ${CMAKE_SOURCE_DIR}/include/qv_pix8.h ${CMAKE_SOURCE_DIR}/docs/commands.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md
    ${CMAKE_SOURCE_DIR}/docs/checked.md ${CMAKE_SOURCE_DIR}/docs/playground.md)
  file(GLOB pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/pictures/*)
  set(sources ${files} ${pictures})
  # the import library and the export list are made with the DLL
  list(APPEND files ${CMAKE_BINARY_DIR}/libqv_pix8.dll.a ${CMAKE_BINARY_DIR}/qv_pix8.def)
  set(targets qv_pix8 qv_pix8_checked qv_play)
  foreach(target qv_pix8_checked qv_play)
    list(APPEND files $<TARGET_FILE:${target}>)
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/dist_files.txt CONTENT "$<JOIN:${files},\n>\n")

  set(zip ${QV_DIST_DIR}/${QV_DIST_NAME}.zip)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${QV_DIST_DIR}/${QV_DIST_NAME} -DZIP=${zip} -DDLL=$<TARGET_FILE:qv_pix8>
      -DFILES=${CMAKE_BINARY_DIR}/generated/dist_files.txt -DPICTURES=${CMAKE_SOURCE_DIR}/docs/pictures
      -DREADME=${CMAKE_SOURCE_DIR}/docs/host-readme.txt -DLIB_DEF=${CMAKE_BINARY_DIR}/generated/dist/qv_pix8.def
      -DOBJCOPY=${QV_OBJCOPY} -DLLD_LINK=${QV_LLD_LINK} -P ${CMAKE_SOURCE_DIR}/cmake/dist_pack.cmake
    DEPENDS ${targets} ${sources} ${CMAKE_SOURCE_DIR}/docs/host-readme.txt ${CMAKE_BINARY_DIR}/generated/dist_files.txt
      ${CMAKE_BINARY_DIR}/generated/dist/qv_pix8.def ${CMAKE_SOURCE_DIR}/cmake/dist_pack.cmake
    COMMENT "build/dist/${QV_DIST_NAME}.zip")
  add_custom_target(dist DEPENDS ${zip})
endfunction()
cmake_language(DEFER CALL qv_add_dist)
