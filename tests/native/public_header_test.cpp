/* public_header_test.cpp: the public header against the library itself.
 * The library takes its record from the header; including the header's
 * prototypes and the library's own in one C++ file makes any disagreement a
 * compile error; the C file shows the header works from C. */
#include <gtest/gtest.h>

#include "exports/commands.h"
#include "base/screen.h"
#include "qv_pix8.h"

extern "C" int c_host_pixels(void);

TEST(PublicHeader, PixelOffsetMatchesTheLibrary)
{
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(static_cast<uint32_t>(QV_PIXEL_OFFSET(5, 3, x, y)), pixel_offset(5, 3, x, y)) << x << "," << y;
}

TEST(PublicHeader, WorksFromPlainC) { EXPECT_EQ(c_host_pixels(), 0); }

TEST(PublicHeader, ButtonCodeFollowsTheWindowNumber)
{
    EXPECT_EQ(QV_BUTTON_CODE(0, 0), 1000);
    EXPECT_EQ(QV_BUTTON_CODE(-56, 3), 1000 - 56000 + 3);
    EXPECT_EQ(QV_BUTTON_CODE(127, 63), 128063);
}
