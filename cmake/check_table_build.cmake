cmake_minimum_required(VERSION 3.20)
# Shows that the lists made from the command table cannot drift from the
# code: the release wrappers (src/exports/commands.cpp) and the checked
# layer's rules (src/checked/check_rules.cpp) compile against the table as
# it is, and fail to compile, naming the command, against a table with one
# row taken out (a wrapper without a row) or one row added (a row without a
# wrapper).
# cmake -DCXX=g++ -DFLAGS="-m32;..." -DSRC=src -DINC=build/generated/qv_commands.inc -DWORK=dir -P ...
file(READ ${INC} table)
string(REGEX REPLACE "QV_COMMAND_ROW\\([0-9]+, qv_pget8, [^\n]*\n" "" without_row "${table}")
if(without_row STREQUAL table)
  message(FATAL_ERROR "the table has no row for qv_pget8 to take out")
endif()
set(with_row "${table}QV_COMMAND_ROW(29, qv_extra8, extra8, draw, ptr_none, ptr_none, ptr_none, ptr_none, QV_OK)\n")
file(WRITE ${WORK}/as_is/qv_commands.inc "${table}")
file(WRITE ${WORK}/without_row/qv_commands.inc "${without_row}")
file(WRITE ${WORK}/with_row/qv_commands.inc "${with_row}")

set(bad "")
foreach(source exports/commands.cpp checked/check_rules.cpp)
  foreach(case as_is without_row with_row)
    execute_process(COMMAND ${CXX} ${FLAGS} -std=c++17 -fsyntax-only -I${WORK}/${case} -I${SRC} ${SRC}/${source}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(case STREQUAL "as_is")
      if(NOT rc EQUAL 0)
        string(APPEND bad " ${source} does not compile against the table as it is:\n${out}\n")
      endif()
    else()
      if(case STREQUAL "without_row")
        set(stem pget8)
      else()
        set(stem extra8)
      endif()
      if(rc EQUAL 0)
        string(APPEND bad " ${source} compiles against a table ${case}: ${stem};")
      elseif(NOT out MATCHES "${stem}")
        string(APPEND bad " ${source} fails against a table ${case} without naming ${stem}:\n${out}\n")
      endif()
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "${bad}")
endif()
message(STATUS "a row without its wrapper and rule, or a wrapper and rule without a row, does not compile")
