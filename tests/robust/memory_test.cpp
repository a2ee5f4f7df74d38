/* memory_test.cpp: long cycles of slot and blur-queue work leave the heap
 * no larger than their first pass did. */
#include <stdio.h>

#include <random>

#include <gtest/gtest.h>

#include "exports/commands.h"
#include "fixture.h"

extern "C" size_t __sanitizer_get_current_allocated_bytes(void);

/* One pass: every slot kept at a size of its own, compressed, decompressed,
 * emptied and kept again; then more blur writes than the queue starts with,
 * and an update. The same sizes every pass. */
static void one_pass(test_screen &s)
{
    std::mt19937 gen(7);
    for (int slot = 0; slot < 256; slot++) {
        int32_t w = 1 + gen() % 70, h = 1 + gen() % 50;
        s.rec.pos_x = gen() % 40;
        s.rec.pos_y = gen() % 40;
        ASSERT_EQ(qv_gkeep8(s.word(), slot, w, h), 0);
        ASSERT_EQ(qv_gencode8(slot, 0, 0, 0), 0);
        ASSERT_EQ(qv_gdecode8(slot, 0, 0, 0), 0);
        ASSERT_EQ(qv_gfree8(slot, slot, 0, 0), 0);
        ASSERT_EQ(qv_gkeep8(s.word(), slot, h, w), 0);
    }
    for (int i = 0; i < 10000; i++)
        ASSERT_EQ(qv_pdrop8(s.word(), i % 64, (i / 64) % 64, 50), 0);
    ASSERT_EQ(qv_drop8_updat(s.word(), 0, 0, 0), 0);
}

TEST(MemoryBounds, RepeatedSlotAndBlurCyclesDoNotGrowTheHeap)
{
    test_screen s(64, 64);
    for (size_t i = 0; i < s.size(); i++)
        s.pixels()[i] = static_cast<uint8_t>(i * 37 % 11);
    one_pass(s);
    const size_t after_first = __sanitizer_get_current_allocated_bytes();
    size_t peak = after_first;
    for (int pass = 0; pass < 20; pass++) {
        one_pass(s);
        const size_t now = __sanitizer_get_current_allocated_bytes();
        peak = now > peak ? now : peak;
    }
    const size_t after_all = __sanitizer_get_current_allocated_bytes();
    printf("heap in use: %zu bytes after the first pass, %zu after 21, at most %zu between passes\n", after_first,
           after_all, peak);
    EXPECT_LE(after_all, after_first);
    EXPECT_LE(peak, after_first);
}
