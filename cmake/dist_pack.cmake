# dist_pack.cmake: stages the package in STAGE and zips it as ZIP.
# The DLL goes in without its debug sections and symbols, which move to DLL.debug
# beside it; the stripped DLL names that file in its .gnu_debuglink, so
# debuggers and addr2line find it. qv_pix8.lib is made from LIB_DEF, the
# shipped export list, by lld-link's own import-library writer: short import
# members, which carry no code and so link with SafeSEH on (lld-link's and
# Visual Studio's default for x86), unlike the alias objects dlltool writes.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " line "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${line}")
  endif()
endfunction()

file(REMOVE_RECURSE ${STAGE} ${ZIP})
file(MAKE_DIRECTORY ${STAGE})
get_filename_component(dll_name ${DLL} NAME)
run(${OBJCOPY} --only-keep-debug ${DLL} ${STAGE}/${dll_name}.debug)
run(${OBJCOPY} --strip-all --add-gnu-debuglink=${STAGE}/${dll_name}.debug ${DLL} ${STAGE}/${dll_name})
run(${LLD_LINK} -nologo -machine:x86 -def:${LIB_DEF} -implib:${STAGE}/qv_pix8.lib)

file(STRINGS ${FILES} files)
foreach(file IN LISTS files)
  file(COPY ${file} DESTINATION ${STAGE})
endforeach()
# The playground ships without its debug sections; crash addresses of
# interest are the DLL's.
run(${OBJCOPY} --strip-debug ${STAGE}/qv_play.exe)
file(COPY_FILE ${README} ${STAGE}/README.txt)
if(IS_DIRECTORY ${PICTURES})
  file(COPY ${PICTURES} DESTINATION ${STAGE})
endif()

get_filename_component(parent ${STAGE} DIRECTORY)
get_filename_component(top ${STAGE} NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${top} WORKING_DIRECTORY ${parent} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot write ${ZIP}")
endif()
