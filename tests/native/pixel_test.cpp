/* pixel_test.cpp: writing and reading single pixels. */
#include <gtest/gtest.h>

#include "fixture.h"

TEST(Pixel, InsideAndOutsideTheScreen)
{
    test_screen s(7, 5, 9);
    struct {
        int32_t x, y;
        bool inside;
    } rows[] = {
        {0, 0, true},  {6, 4, true}, /* (width - 1, height - 1) */
        {7, 0, false}, {0, 5, false}, {-1, 0, false}, {0, -1, false}, {INT32_MIN, 0, false}, {0, INT32_MAX, false},
    };
    for (auto &r : rows) {
        EXPECT_EQ(qv_pset8(s.word(), r.x, r.y, 77), r.inside ? 0 : -1) << r.x << "," << r.y;
        // A stored byte reads back as 0 to -255, so -512 cannot be mistaken for a pixel.
        EXPECT_EQ(qv_pget8(s.word(), r.x, r.y, 0), r.inside ? -77 : -512) << r.x << "," << r.y;
    }
    EXPECT_TRUE(s.guards_intact());
}

TEST(Pixel, EmptyScreenHasNoPixelInside)
{
    // With a width or height of 0 even (0, 0) is outside, so both calls must refuse it.
    for (auto wh : {std::pair<int, int>{0, 5}, {5, 0}, {0, 0}}) {
        test_screen s(wh.first, wh.second);
        EXPECT_EQ(qv_pset8(s.word(), 0, 0, 1), -1);
        EXPECT_EQ(qv_pget8(s.word(), 0, 0, 0), -512);
        EXPECT_TRUE(s.guards_intact());
    }
}

// 300 is stored as 300 - 256 = 44. 200 reads back as -200, not 56, so a pixel byte is not
// sign-extended the way a lock byte is.
TEST(Pixel, StoresTheLowByteAndReadsItUnsigned)
{
    test_screen s(4, 3);
    struct {
        int32_t colour;
        uint8_t stored;
    } rows[] = {{300, 44}, {256, 0}, {-1, 255}, {200, 200}, {0, 0}, {INT32_MIN, 0}};
    for (auto &r : rows) {
        EXPECT_EQ(qv_pset8(s.word(), 1, 1, r.colour), 0);
        EXPECT_EQ(s.at(1, 1), r.stored) << r.colour;
        EXPECT_EQ(qv_pget8(s.word(), 1, 1, 0), -static_cast<int32_t>(r.stored)) << r.colour;
    }
}

// The offset is (height - 1 - y) * width + x: (3, 0) is 2 * 4 + 3 = 11, the last byte, and (0, 2)
// is 0, the first.
TEST(Pixel, AddressesBottomUpRows)
{
    test_screen s(4, 3);
    EXPECT_EQ(qv_pset8(s.word(), 3, 0, 11), 0);
    EXPECT_EQ(qv_pset8(s.word(), 0, 2, 22), 0);
    std::vector<uint8_t> want(12, 0);
    want[11] = 11;
    want[0] = 22;
    EXPECT_EQ(std::vector<uint8_t>(s.pixels(), s.pixels() + 12), want);
}

TEST(Pixel, IgnoredWordIsNeverRead)
{
    test_screen s(2, 2, 5);
    EXPECT_EQ(qv_pget8(s.word(), 1, 1, static_cast<qv_word>(0xDEADBEEF)), -5);
}
