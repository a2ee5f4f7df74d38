/* test_draw.cpp: lines, boxes, ellipses and fills drawn through the real
 * DLL on a DIB section, checked in the bits and through GDI. */
#include "dib_screen.h"
#include "harness.h"

/* gdi_index: the palette index GDI shows at (x, y), found by its colour. */
static int gdi_index(dib_screen *s, int x, int y)
{
    GdiFlush();
    COLORREF c = GetPixel(s->dc, x, y);
    for (int i = 0; i < 256; i++)
        if (RGB(s->table[i].rgbRed, s->table[i].rgbGreen, s->table[i].rgbBlue) == c)
            return i;
    return -1;
}

/* count_of: how many pixels of the screen hold index v. */
static int count_of(dib_screen *s, uint8_t v)
{
    int n = 0;
    for (int y = 0; y < s->rec.height; y++)
        for (int x = 0; x < s->rec.width; x++)
            n += dib_at(s, x, y) == v;
    return n;
}

static RGBQUAD distinct[256];

static dib_screen *fresh(dib_screen *s, int w, int h)
{
    for (int i = 0; i < 256; i++)
        distinct[i] = RGBQUAD{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 37), 0};
    CHECK(dib_screen_make(s, w, h, distinct));
    return s;
}

WIN_TEST(line_lands_on_the_dib)
{
    dib_screen s;
    const int32_t scr = as_word(&fresh(&s, 16, 8)->rec);
    s.rec.pos_x = 1;
    s.rec.pos_y = 1;
    CHECK_EQ(cmd("qv_line8", scr, 5, 3, 40), 0);
    const int want[][2] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}};
    for (const auto &p : want) {
        CHECK_EQ(dib_at(&s, p[0], p[1]), 40);
        CHECK_EQ(gdi_index(&s, p[0], p[1]), 40);
    }
    CHECK_EQ(dib_at(&s, 5, 3), 0); /* the end point is not drawn */
    s.rec.pos_x = -2000000000;
    s.rec.pos_y = 3;
    CHECK_EQ(cmd("qv_line8", scr, 2000000000, 7, 41), 0);
    for (int x = 0; x < 16; x++)
        CHECK_EQ(dib_at(&s, x, 5), 41);
    dib_screen_free(&s);
}

WIN_TEST(xor_box_twice_restores)
{
    dib_screen s;
    const int32_t scr = as_word(&fresh(&s, 8, 8)->rec);
    s.rec.pos_x = 1;
    s.rec.pos_y = 1;
    CHECK_EQ(cmd("qv_soquare8", scr, 4, 3, -1), 0);
    CHECK_EQ(count_of(&s, 255), 10);
    CHECK_EQ(gdi_index(&s, 4, 3), 255);
    CHECK_EQ(dib_at(&s, 2, 2), 0);
    CHECK_EQ(cmd("qv_soquare8", scr, 4, 3, -1), 0);
    CHECK_EQ(dib_at(&s, 4, 3), 0);
    CHECK_EQ(dib_at(&s, 1, 1), 0);
    dib_screen_free(&s);
}

WIN_TEST(ellipse_of_24_pixels)
{
    dib_screen s;
    const int32_t scr = as_word(&fresh(&s, 32, 24)->rec);
    s.rec.pos_x = 10;
    s.rec.pos_y = 10;
    CHECK_EQ(cmd("qv_circle8", scr, 20, 16, 5), 0);
    CHECK_EQ(count_of(&s, 5), 24);
    CHECK_EQ(gdi_index(&s, 12, 10), 5);
    CHECK_EQ(gdi_index(&s, 20, 13), 5);
    CHECK_EQ(dib_at(&s, 15, 13), 0);
    CHECK_EQ(cmd("qv_circle8", scr, 11, 16, 5), -3); /* under 2 pixels wide */
    dib_screen_free(&s);
}

WIN_TEST(fill_reaches_around_a_wall)
{
    dib_screen s;
    const int32_t scr = as_word(&fresh(&s, 12, 6)->rec);
    for (int y = 0; y < 5; y++)
        dib_at(&s, 6, y) = 3; /* a wall open at the bottom row */
    CHECK_EQ(cmd("qv_fill8", scr, 0, 0, 77), 0);
    CHECK_EQ(dib_at(&s, 11, 0), 77);
    CHECK_EQ(dib_at(&s, 6, 5), 77);
    CHECK_EQ(dib_at(&s, 6, 2), 3);
    CHECK_EQ(gdi_index(&s, 11, 0), 77);
    CHECK_EQ(cmd("qv_fill8", scr, -1, 0, 1), 0);
    CHECK_EQ(dib_at(&s, 0, 0), 77);
    dib_screen_free(&s);
}
