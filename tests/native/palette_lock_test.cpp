/* palette_lock_test.cpp: setting and reading palette locks. */
#include <gtest/gtest.h>

#include "fixture.h"

TEST(Lock, StoresTheLowByteAndReadsItSigned)
{
    struct {
        int32_t value, result;
    } rows[] = {
        {0, 0},    {1, -1},  {127, -127},    {128, 128}, /* read as -128 */
        {200, 56}, {255, 1}, {256, 0},                   /* low byte 0 frees */
        {257, -1}, {-1, 1},  {INT32_MIN, 0},
    };
    for (auto &r : rows) {
        EXPECT_EQ(qv_pallock(9, r.value, 0, 0), 0) << r.value;
        EXPECT_EQ(qv_getpallock(9, 0, 0, 0), r.result) << "lock value " << r.value;
    }
}

TEST(Lock, EveryEntryStartsFreeAndLocksStayApart)
{
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(qv_getpallock(i, 0, 0, 0), 0) << i;
    EXPECT_EQ(qv_pallock(0, 3, 0, 0), 0);
    EXPECT_EQ(qv_pallock(255, 4, 0, 0), 0);
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(qv_getpallock(i, 0, 0, 0), i == 0 ? -3 : i == 255 ? -4 : 0) << i;
}

/* An index word counts by its low byte, so no word reaches past the
 * 256-byte table (the sanitizer watches the heap block). */
TEST(Lock, IndexOutsideTheTableUsesItsLowByte)
{
    struct {
        int32_t index;
        int entry;
    } rows[] = {{256, 0}, {263, 7}, {-1, 255}, {INT32_MIN, 0}, {INT32_MAX, 255}, {-256, 0}};
    for (auto &r : rows) {
        EXPECT_EQ(qv_pallock(r.index, 9, 0, 0), 0) << r.index;
        EXPECT_EQ(qv_getpallock(r.entry, 0, 0, 0), -9) << r.index;
        EXPECT_EQ(qv_getpallock(r.index, 0, 0, 0), -9) << r.index;
        EXPECT_EQ(qv_pallock(r.entry, 0, 0, 0), 0);
    }
}

TEST(Lock, IgnoredWordsAreNeverRead)
{
    const qv_word wild = static_cast<qv_word>(0xDEADBEEF);
    EXPECT_EQ(qv_pallock(4, 2, wild, wild), 0);
    EXPECT_EQ(qv_getpallock(4, wild, wild, wild), -2);
}
