/* public_header_test.cpp: the public header against the library itself.
 * Including both declarations in one C++ file makes any disagreement of a
 * prototype a compile error; the C file shows the header works from C. */
#include <gtest/gtest.h>

#include "exports/commands.h"
#include "host/screen.h"
#include "qv_pix8.h"

extern "C" int c_host_pixels(void);

static_assert(sizeof(qv_screen_rec) == sizeof(screen_rec), "one record layout");
static_assert(offsetof(qv_screen_rec, fore_color) == offsetof(screen_rec, fore_color), "one record layout");

TEST(PublicHeader, WorksFromPlainC) { EXPECT_EQ(c_host_pixels(), 0); }

TEST(PublicHeader, ButtonCodeFollowsTheWindowNumber)
{
    EXPECT_EQ(QV_BUTTON_CODE(0, 0), 1000);
    EXPECT_EQ(QV_BUTTON_CODE(-56, 3), 1000 - 56000 + 3);
    EXPECT_EQ(QV_BUTTON_CODE(127, 63), 128063);
}
