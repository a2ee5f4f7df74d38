/* sequence_test.cpp: seeded random command sequences through the driver. */
#include <stdlib.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "driver.h"
#include "base/heap.h"
#include "module_reset.h"

/* A host's huge image sizes must come back as the out-of-memory result,
 * not end the process: the allocator answers a request it cannot meet with
 * null, as the platform heap does. A new block's first MiB is filled with
 * one byte, so that bytes the library leaves unwritten in a block (an
 * emptied slot's buffers) are the same in two runs of one sequence (larger
 * blocks are fresh pages, zero), and the release and checked runs can be
 * compared byte for byte. */
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1:max_malloc_fill_size=1048576"; }

/* QV_SEQUENCE_RUNS makes the run longer: the seeds 1 ... N. */
static int runs()
{
    const char *n = getenv("QV_SEQUENCE_RUNS");
    return n ? atoi(n) : 160;
}

/* Every seed's run ends with the module reset to a fresh load: the blocks
 * the library then holds, counted by its allocator in 64 bits, must be what
 * a fresh load holds, so no sequence of calls leaves a block behind. */
TEST(CommandSequences, NoCallBreaksAnyCheckNorLeavesABlockBehind)
{
    long calls = 0;
    for (int seed = 1; seed <= runs(); seed++) {
        std::mt19937 gen(seed);
        std::vector<uint8_t> bytes(120000);
        for (uint8_t &b : bytes)
            b = static_cast<uint8_t>(gen());
        ASSERT_TRUE(reset_module_state());
        const int64_t fresh_blocks = heap_live_blocks, fresh_bytes = heap_live_bytes;
        drive_report r = drive(bytes.data(), bytes.size(), 4000);
        calls += r.calls;
        ASSERT_EQ(r.failure, "") << "seed " << seed;
        ASSERT_TRUE(reset_module_state());
        ASSERT_EQ(heap_live_blocks, fresh_blocks) << "seed " << seed << ": blocks left";
        ASSERT_EQ(heap_live_bytes, fresh_bytes) << "seed " << seed << ": heap bytes left";
    }
    EXPECT_GT(calls, runs() * 1000L);
}
