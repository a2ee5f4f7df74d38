/* fuzz_commands.cpp: the coverage-guided fuzzer over the command driver.
 * Every input is a command sequence; a broken check aborts with the call
 * that broke it, so the fuzzer keeps the input as a finding. */
#include <stdio.h>
#include <stdlib.h>

#include "driver.h"

extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    drive_report r = drive(data, size, 2000);
    if (!r.failure.empty()) {
        fprintf(stderr, "broken check: %s\n", r.failure.c_str());
        abort();
    }
    return 0;
}
