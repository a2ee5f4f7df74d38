/* sequence_test.cpp: seeded random command sequences through the driver. */
#include <stdlib.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "driver.h"
#include "module_reset.h"

extern "C" size_t __sanitizer_get_current_allocated_bytes(void);

/* A host's huge image sizes must come back as the out-of-memory result,
 * not end the process: the allocator answers a request it cannot meet with
 * null, as the platform heap does. */
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

/* QV_SEQUENCE_RUNS makes the run longer: the seeds 1 ... N. */
static int runs()
{
    const char *n = getenv("QV_SEQUENCE_RUNS");
    return n ? atoi(n) : 160;
}

/* Every seed's run ends with the module reset to a fresh load: what the
 * library then holds must be what a fresh load holds, so no sequence of
 * calls leaves a block behind. */
TEST(CommandSequences, NoCallBreaksAnyCheckNorLeavesABlockBehind)
{
    long calls = 0;
    for (int seed = 1; seed <= runs(); seed++) {
        std::mt19937 gen(seed);
        std::vector<uint8_t> bytes(120000);
        for (uint8_t &b : bytes)
            b = static_cast<uint8_t>(gen());
        ASSERT_TRUE(reset_module_state());
        const size_t fresh = __sanitizer_get_current_allocated_bytes();
        drive_report r = drive(bytes.data(), bytes.size(), 4000);
        calls += r.calls;
        ASSERT_EQ(r.failure, "") << "seed " << seed;
        ASSERT_TRUE(reset_module_state());
        ASSERT_EQ(__sanitizer_get_current_allocated_bytes(), fresh) << "seed " << seed << ": heap bytes left";
    }
    EXPECT_GT(calls, runs() * 1000L);
}
