# The coverage-guided fuzzer: clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, -m32, over the command driver of the tests.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the fuzzer is built with clang: -DCMAKE_CXX_COMPILER=clang++")
endif()
set(qv_fuzz_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
add_library(qv_pix8_fuzzlib STATIC ${QV_PORTABLE_SOURCES})
target_compile_options(qv_pix8_fuzzlib PRIVATE ${QV_LIB_FLAGS} ${qv_fuzz_san} -fsanitize=fuzzer-no-link)
target_include_directories(qv_pix8_fuzzlib PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
# The driver makes allocations fail at random, as the sequence test does.
target_compile_definitions(qv_pix8_fuzzlib PUBLIC QV_FAULT_INJECTION)
file(GLOB qv_fuzz_fake CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fake/*.cpp)
add_executable(fuzz_commands ${CMAKE_SOURCE_DIR}/tests/robust/fuzz_commands.cpp
  ${CMAKE_SOURCE_DIR}/tests/robust/driver.cpp ${qv_fuzz_fake})
target_include_directories(fuzz_commands PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/fake
  ${CMAKE_SOURCE_DIR}/tests/robust)
target_compile_options(fuzz_commands PRIVATE ${QV_TARGET_FLAGS} ${qv_fuzz_san} -fsanitize=fuzzer-no-link)
target_link_options(fuzz_commands PRIVATE ${qv_fuzz_san} -fsanitize=fuzzer)
target_link_libraries(fuzz_commands PRIVATE qv_pix8_fuzzlib)
