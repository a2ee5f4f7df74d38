/* fuzz_commands.cpp: the coverage-guided fuzzer over the command driver.
 * Every input is a command sequence, run through the release wrappers and
 * through the checked ones; a broken check, or a call on which the two
 * disagree, aborts with that call, so the fuzzer keeps the input as a
 * finding. */
#include <stdio.h>
#include <stdlib.h>

#include "driver.h"

/* New blocks filled as in the sequence test, so that both runs see the same
 * bytes where the library leaves a block unwritten. */
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1:max_malloc_fill_size=1048576"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string failure = compare_layers(data, size, 2000);
    if (!failure.empty()) {
        fprintf(stderr, "broken check: %s\n", failure.c_str());
        abort();
    }
    return 0;
}
