/* public_header_test.cpp: the public header against the library itself.
 * Including both declarations in one C++ file makes any disagreement of a
 * prototype a compile error; the C file shows the header works from C. */
#include <gtest/gtest.h>

#include "exports/commands.h"
#include "base/screen.h"
#include "qv_pix8.h"

extern "C" int c_host_pixels(void);

#define SAME_FIELD(f) static_assert(offsetof(qv_screen_rec, f) == offsetof(screen_rec, f), #f)
SAME_FIELD(width);
SAME_FIELD(height);
SAME_FIELD(pal_mode);
SAME_FIELD(mem_dc);
SAME_FIELD(bits);
SAME_FIELD(pal_table);
SAME_FIELD(pal_handle);
SAME_FIELD(pal_prev);
SAME_FIELD(pal_count);
SAME_FIELD(window);
SAME_FIELD(window_id);
SAME_FIELD(redraw);
SAME_FIELD(view_x);
SAME_FIELD(view_y);
SAME_FIELD(pos_x);
SAME_FIELD(pos_y);
SAME_FIELD(brush);
SAME_FIELD(fore_color);
static_assert(sizeof(qv_screen_rec) == sizeof(screen_rec), "one record layout");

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
