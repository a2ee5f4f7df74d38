/* test_palette.cpp: locks, the nearest colour, the colour step and the
 * deferred blur through the real DLL, on a DIB-section screen. */
#include "dib_screen.h"
#include "harness.h"

/* Index i is grey i; what GDI shows of a pixel is the grey of its index. */
WIN_TEST(palette_commands_on_a_dib_screen)
{
    dib_screen s;
    CHECK(dib_screen_make(&s, 8, 4));
    const int32_t scr = as_word(&s.rec);

    CHECK_EQ(cmd("qv_pallock", 100, 200, 0, 0), 0);
    CHECK_EQ(cmd("qv_getpallock", 100, 0, 0, 0), 56);        /* 200 read as -56 */
    CHECK_EQ(cmd("qv_seek_resid", scr, 100, 100, 100), -99); /* 99 and 101 tie: the lower */
    CHECK_EQ(cmd("qv_pallock", 100, 256, 0, 0), 0);
    CHECK_EQ(cmd("qv_seek_resid", scr, 100, 100, 100), -100);

    dib_at(&s, 2, 1) = 10;
    CHECK_EQ(cmd("qv_clrdgr", 50, 0, 0, 0), 0);
    CHECK_EQ(cmd("qv_cpset8", scr, 2, 1, 14), 0); /* halfway from 10 to 14 */
    CHECK_EQ(dib_at(&s, 2, 1), 12);
    CHECK_EQ(cmd("qv_cpset8", scr, 8, 0, 14), -1);

    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++)
            dib_at(&s, x, y) = (uint8_t)(x < 4 ? 40 : 80);
    CHECK_EQ(cmd("qv_pdrop8", scr, 4, 1, 100), 0); /* (3 * 40 + 6 * 80) / 9 */
    CHECK_EQ(cmd("qv_pdrop8", scr, 3, 1, 100), 0); /* (6 * 40 + 3 * 80) / 9, from the old 80 */
    CHECK_EQ(cmd("qv_pdrop8", scr, 0, 0, 0), -1);
    CHECK_EQ(dib_at(&s, 4, 1), 80);
    CHECK_EQ(cmd("qv_drop8_updat", scr, 0, 0, 0), 0);
    CHECK_EQ(dib_at(&s, 4, 1), 66);
    CHECK_EQ(dib_at(&s, 3, 1), 53);
    GdiFlush();
    CHECK_EQ(GetPixel(s.dc, 4, 1), RGB(66, 66, 66));
    dib_screen_free(&s);
}
