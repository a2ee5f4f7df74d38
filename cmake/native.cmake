# The native Linux build: the same sources with g++ -m32, the native test
# suite against a recording fake of the platform, the Windows suite under
# Wine, and the benchmarks.
option(QV_SANITIZE "AddressSanitizer and UndefinedBehaviorSanitizer, and fault injection" ON)
option(QV_BENCH "build the benchmarks" OFF)
option(QV_FUZZ "build only the fuzzer (with clang)" OFF)
set(QV_WIN32_DIR "" CACHE PATH "build folder of the cross build, for the Windows suite")
set(QV_FUZZ_DIR "" CACHE PATH "build folder of the fuzzer, for its bounded run")

if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  message(FATAL_ERROR "configure the native build with -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake")
endif()
if(QV_SANITIZE)
  set(qv_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${qv_san})
  add_link_options(${qv_san})
endif()
if(QV_FUZZ)
  include(cmake/fuzz.cmake)
  return()
endif()

add_library(qv_pix8_native STATIC ${QV_PORTABLE_SOURCES})
target_compile_options(qv_pix8_native PRIVATE ${QV_LIB_FLAGS})
target_include_directories(qv_pix8_native PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
if(QV_SANITIZE)
  target_compile_definitions(qv_pix8_native PUBLIC QV_FAULT_INJECTION)
endif()

add_subdirectory(tests/plain)
target_link_libraries(qv_plain PUBLIC qv_pix8_native)

file(GLOB QV_FAKE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fake/*.cpp)
add_library(qv_plat_fake STATIC ${QV_FAKE_SOURCES})
target_include_directories(qv_plat_fake PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/fake)
# The module reset lives here and must see the library's fault injection.
target_link_libraries(qv_plat_fake PUBLIC qv_pix8_native)

enable_testing()
if(NOT QV_BENCH)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  file(GLOB QV_NATIVE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/native/*.cpp)
  # C files of the suite are compiled as C89, as a plain C host would be.
  file(GLOB QV_NATIVE_C_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/native/*.c)
  set_source_files_properties(${QV_NATIVE_C_TESTS} PROPERTIES COMPILE_OPTIONS "-std=c89;-pedantic;-Wall;-Wextra")
  # The robustness tests: command sequences through one driver, shared with
  # the fuzzer, and the heap's bound over long slot and blur cycles.
  file(GLOB QV_ROBUST_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/robust/*_test.cpp)
  add_executable(native_suite ${QV_NATIVE_TESTS} ${QV_NATIVE_C_TESTS} ${QV_ROBUST_TESTS}
    ${CMAKE_SOURCE_DIR}/tests/robust/driver.cpp)
  target_compile_options(native_suite PRIVATE ${QV_TARGET_FLAGS} -Wall -Wextra)
  target_include_directories(native_suite PRIVATE ${CMAKE_SOURCE_DIR}/tests/native ${CMAKE_SOURCE_DIR}/tests/robust
    ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/hosts/common)
  target_link_libraries(native_suite PRIVATE qv_plain qv_pix8_native qv_plat_fake GTest::gtest)
  # The reference's table of the record fields each command reads and writes.
  target_compile_definitions(native_suite PRIVATE QV_REFERENCE="${CMAKE_SOURCE_DIR}/docs/commands.md")
  include(GoogleTest)
  gtest_discover_tests(native_suite TEST_PREFIX "native." DISCOVERY_TIMEOUT 60)

  # What cannot be made from the command table keeps in step with it: the
  # command reference, and the public header's prototypes.
  add_test(NAME docs.reference COMMAND ${CMAKE_COMMAND} -DTABLE=${QV_EXPORTS_FILE}
    -DREFERENCE=${CMAKE_SOURCE_DIR}/docs/commands.md -P ${CMAKE_SOURCE_DIR}/cmake/check_reference.cmake)
  add_test(NAME table.header COMMAND ${CMAKE_COMMAND} -DTABLE=${QV_EXPORTS_FILE}
    -DHEADER=${CMAKE_SOURCE_DIR}/include/qv_pix8.h -P ${CMAKE_SOURCE_DIR}/cmake/check_reference.cmake)
  # The floors of src/: no include up a floor, no circle.
  add_test(NAME src.includes COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/check_includes.py ${CMAKE_SOURCE_DIR}/src)
  # A row without its wrapper, or a wrapper without its row, fails the build.
  add_test(NAME table.build COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} "-DFLAGS=${QV_LIB_FLAGS};-m32"
    -DSRC=${CMAKE_SOURCE_DIR}/src -DINC=${CMAKE_BINARY_DIR}/generated/qv_commands.inc -DWORK=${CMAKE_BINARY_DIR}/table_build
    -P ${CMAKE_SOURCE_DIR}/cmake/check_table_build.cmake)
  # The reference's index, sections, tables and screen program, against the header.
  add_test(NAME docs.structure COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/docs_reference.py structure)

  # The bench report's words name only rows the last run measured; a file of
  # one fault per entry shows that the check finds each.
  set(qv_report_check /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/bench_report.py --check ${CMAKE_SOURCE_DIR}/docs)
  add_test(NAME bench.report_rows COMMAND ${qv_report_check})
  add_test(NAME bench.report_rows_faults COMMAND ${qv_report_check} --rows ${CMAKE_SOURCE_DIR}/tests/bench/bad_rows.json)
  set_tests_properties(bench.report_rows_faults PROPERTIES PASS_REGULAR_EXPRESSION "bench_report: 9 problems in")

  # A minute of the command fuzzer over the seed corpus.
  if(QV_FUZZ_DIR)
    add_test(NAME fuzz.bounded
      COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz-run.sh ${QV_FUZZ_DIR}/fuzz_commands 60 -artifact_prefix=${CMAKE_BINARY_DIR}/)
    set_tests_properties(fuzz.bounded PROPERTIES TIMEOUT 240)
  endif()

  # The Windows suite: one CTest test per group file, run under Wine.
  if(QV_WIN32_DIR)
    set(wine_run ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
    add_test(NAME win.prefix COMMAND ${wine_run} --init)
    set_tests_properties(win.prefix PROPERTIES FIXTURES_SETUP wine)
    add_test(NAME win.linked COMMAND ${wine_run} ${QV_WIN32_DIR}/tests/win_linked.exe)
    set_tests_properties(win.linked PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
    add_test(NAME win.fault_ends_at_once
      COMMAND ${CMAKE_SOURCE_DIR}/tests/win/fault/expect_fault.sh ${wine_run} ${QV_WIN32_DIR}/tests/win_fault.exe)
    set_tests_properties(win.fault_ends_at_once PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 60)
    # The playground: printed results, refused scripts, its pictures; and
    # the committed pictures of the reference, drawn afresh.
    set(qv_play ${QV_WIN32_DIR}/qv_play.exe)
    set(qv_play_test /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/play_test.py)
    set(qv_play_dir ${CMAKE_SOURCE_DIR}/tests/play)
    add_test(NAME play.results COMMAND ${qv_play_test} results ${qv_play} ${qv_play_dir}/results.qvs ${qv_play_dir}/results.out)
    add_test(NAME play.bad_scripts COMMAND ${qv_play_test} bad ${qv_play} ${qv_play_dir}/bad_scripts.txt)
    add_test(NAME play.pictures COMMAND ${qv_play_test} picture ${qv_play} ${qv_play_dir}/pictures.qvs)
    add_test(NAME play.exits COMMAND ${qv_play_test} exits ${qv_play})
    add_test(NAME play.checked COMMAND ${qv_play_test} checked ${qv_play} ${QV_WIN32_DIR}/qv_pix8_checked.dll
      ${qv_play_dir}/checked.qvs ${qv_play_dir}/checked.out)
    add_test(NAME docs.pictures COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/docs_pictures.py check ${qv_play}
      ${CMAKE_BINARY_DIR}/docs_pictures)
    set_tests_properties(play.results play.bad_scripts play.pictures play.exits play.checked docs.pictures PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
    # The reference's C: the screen program run with a thread that reads its
    # window back, the other examples compiled and run beside their scripts.
    add_test(NAME docs.examples COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/docs_reference.py examples
      ${QV_WIN32_DIR} ${CMAKE_BINARY_DIR}/docs_examples)
    set_tests_properties(docs.examples PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300 RESOURCE_LOCK desktop)
    # Recordings of the checked DLL replayed by the playground, and the
    # page of pictures in headless Chromium. The test host opens a file
    # dialog, which a dialog test's answering thread must not find.
    foreach(part demo host page)
      add_test(NAME replay.${part} COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/replay_test.py ${part}
        ${QV_WIN32_DIR} ${CMAKE_BINARY_DIR}/replay_${part})
      set_tests_properties(replay.${part} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900)
    endforeach()
    set_tests_properties(replay.host replay.page PROPERTIES RESOURCE_LOCK desktop)
    file(GLOB qv_win_groups CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/test_*.cpp)
    foreach(file IN LISTS qv_win_groups)
      get_filename_component(stem ${file} NAME_WE)
      string(REGEX REPLACE "^test_" "" group ${stem})
      # The faults group runs against the test build whose allocator fails
      # on demand; every other group against the release DLL (win.*) and the
      # checked DLL (win_checked.*), which must give the same results.
      set(dlls qv_pix8 qv_pix8_checked)
      if(group STREQUAL "faults")
        set(dlls qv_pix8_faulty)
      endif()
      foreach(dll IN LISTS dlls)
        string(REGEX REPLACE "^qv_pix8(_faulty)?" "win" prefix ${dll})
        add_test(NAME ${prefix}.${group}
          COMMAND ${wine_run} ${QV_WIN32_DIR}/tests/win_suite.exe ${QV_WIN32_DIR}/${dll}.dll ${group})
        set_tests_properties(${prefix}.${group} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
        # The window tests activate windows of one shared desktop: one run at a time.
        if(group STREQUAL "window")
          set_tests_properties(${prefix}.${group} PROPERTIES RESOURCE_LOCK desktop)
        endif()
      endforeach()
    endforeach()

    # The release package, unpacked as a host author gets it: hosts linked
    # with each of its import libraries, the Windows suite against its
    # stripped DLL, an address read back to a line with its debug file, and
    # the header refusing a 64-bit host.
    set(qv_zip ${QV_WIN32_DIR}/../dist/qv_pix8-${PROJECT_VERSION}.zip)
    set(qv_dist_check ${CMAKE_SOURCE_DIR}/tests/dist/check.sh)
    set(qv_unpacked ${CMAKE_BINARY_DIR}/dist)
    add_test(NAME dist.unpack COMMAND ${qv_dist_check} unpack ${qv_zip} ${qv_unpacked})
    set_tests_properties(dist.unpack PROPERTIES FIXTURES_SETUP dist)
    foreach(step msvc mingw)
      add_test(NAME dist.${step} COMMAND ${qv_dist_check} ${step} ${qv_zip} ${qv_unpacked})
      set_tests_properties(dist.${step} PROPERTIES FIXTURES_REQUIRED "dist;wine" TIMEOUT 120)
    endforeach()
    foreach(step lines header)
      add_test(NAME dist.${step} COMMAND ${qv_dist_check} ${step} ${qv_zip} ${qv_unpacked})
      set_tests_properties(dist.${step} PROPERTIES FIXTURES_REQUIRED dist)
    endforeach()
    # a process per group, as for the DLL of the build
    foreach(file IN LISTS qv_win_groups)
      get_filename_component(stem ${file} NAME_WE)
      string(REGEX REPLACE "^test_" "" group ${stem})
      # the faults group proves the test build, which the package does not hold
      if(group STREQUAL "faults")
        continue()
      endif()
      add_test(NAME dist.win.${group}
        COMMAND ${wine_run} ${QV_WIN32_DIR}/tests/win_suite.exe ${qv_unpacked}/qv_pix8-${PROJECT_VERSION}/qv_pix8.dll ${group})
      set_tests_properties(dist.win.${group} PROPERTIES FIXTURES_REQUIRED "dist;wine" TIMEOUT 300
        ENVIRONMENT "QV_PIX8_FAULTY=${QV_WIN32_DIR}/qv_pix8_faulty.dll")
      if(group STREQUAL "window")
        set_tests_properties(dist.win.${group} PROPERTIES RESOURCE_LOCK desktop)
      endif()
    endforeach()
  endif()
else()
  find_package(benchmark REQUIRED)
  file(GLOB QV_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  # The plain forms are the baselines; the peer libraries are linked here
  # only, never into the library.
  find_library(QV_ALLEGRO alleg REQUIRED)
  find_library(QV_SDL2 SDL2 REQUIRED)
  find_library(QV_CV_IMGPROC opencv_imgproc REQUIRED)
  find_library(QV_CV_CORE opencv_core REQUIRED)
  add_executable(qv_bench ${QV_BENCH_SOURCES})
  target_compile_options(qv_bench PRIVATE ${QV_TARGET_FLAGS})
  target_include_directories(qv_bench PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR}/hosts/common
    /usr/include/SDL2 /usr/include/opencv4 /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/opencv4)
  target_link_libraries(qv_bench PRIVATE qv_plain qv_pix8_native qv_plat_fake benchmark::benchmark
    ${QV_ALLEGRO} ${QV_SDL2} ${QV_CV_IMGPROC} ${QV_CV_CORE})
endif()
