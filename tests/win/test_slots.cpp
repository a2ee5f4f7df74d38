/* test_slots.cpp: image slots through the real DLL, on 8-bit DIB sections
 * in memory DCs: keep and draw back, palette installation as GDI sees it,
 * compression and the rotated draw. */
#include <string.h>

#include "dib_screen.h"
#include "harness.h"

// Each test builds source and target screens, passes the record's address as a command's first
// word where a screen is needed, and compares both the return code and the pixels with values
// worked out in the test. An image travels from a screen into a numbered slot by qv_gkeep8, and
// back out by qv_grtn8 or, turned, by qv_grot8. Slots, the qv_gmode8 settings and the qv_rotset8
// choice outlive a single command, so each test uses slot numbers of its own and frees them at the
// end.
static void colour_ramp(RGBQUAD *c, int seed)
{
    // Red and blue wrap or mix with the seed, while green alone differs for every i, so no two
    // entries are equal and a shifted table is noticed. With seed 5, entry 100 is red 305 - 256 =
    // 49, green 155, blue 97.
    for (int i = 0; i < 256; i++)
        c[i] = RGBQUAD{(BYTE)(i * 3 + seed), (BYTE)(255 - i), (BYTE)(i ^ seed), 0};
}

// The commands take their position from the record, not from their arguments: the corner to keep
// from, the corner to draw at, or the point a turned image pivots on.
static void at(dib_screen *s, int x, int y)
{
    s->rec.pos_x = x;
    s->rec.pos_y = y;
}

WIN_TEST(keep_and_draw_back_with_a_transparent_index)
{
    dib_screen src, dst;
    CHECK(dib_screen_make(&src, 16, 8));
    CHECK(dib_screen_make(&dst, 20, 12));
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            dib_at(&src, x, y) = (BYTE)((x + y) % 3 == 0 ? 0 : 10 + x + 16 * y);
    // Widths here are multiples of 4, so the DWORD-aligned rows of the DIB have no padding and
    // width times height covers all of bits.
    memset(dst.bits, 99, 20 * 12);
    at(&src, 4, 2);
    CHECK_EQ(cmd("qv_gkeep8", as_word(&src.rec), 20, 8, 5), 0); /* 8 x 5 from (4, 2), 2 rows off the bottom */
    CHECK_EQ(cmd("qv_gmode8", 0, 0, 0, 0), 0);
    at(&dst, 15, 1); /* 3 columns off the right */
    CHECK_EQ(cmd("qv_grtn8", as_word(&dst.rec), 20, 0, 0), 0);
    int drawn = 0;
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 20; x++) {
            // Maps a target pixel back into the slot: (16, 2) gives (1, 1), read from source pixel
            // (5, 3), which holds 10 + 5 + 48 = 63.
            const int sx = x - 15, sy = y - 1;
            BYTE want = 99;
            if (sx >= 0 && sx < 8 && sy >= 0 && sy < 5 && sy + 2 < 8) {
                const BYTE v = dib_at(&src, 4 + sx, 2 + sy);
                if (v != 0) {
                    want = v;
                    drawn++;
                }
            }
            CHECK_EQ(dib_at(&dst, x, y), want);
        }
    // Keeps the comparison from passing on an empty draw: of the 25 slot pixels on screen, 8 hold
    // index 0 and 17 are drawn.
    CHECK(drawn > 5);
    /* GDI reads the same pixels through the bitmap */
    GdiFlush();
    const BYTE v = dib_at(&dst, 16, 2);
    CHECK_EQ(GetPixel(dst.dc, 16, 2), RGB(dst.table[v].rgbRed, dst.table[v].rgbGreen, dst.table[v].rgbBlue));
    CHECK_EQ(cmd("qv_grtn8", as_word(&dst.rec), 21, 0, 0), -1); /* never kept */
    // Slot 20 is still kept, so the -3 from both commands comes from the screen's mode.
    dst.rec.pal_mode = 0;
    CHECK_EQ(cmd("qv_grtn8", as_word(&dst.rec), 20, 0, 0), -3);
    CHECK_EQ(cmd("qv_gkeep8", as_word(&dst.rec), 20, 0, 0), -3);
    // The range includes both ends, and the never-kept slot 21 in it is no error.
    CHECK_EQ(cmd("qv_gfree8", 20, 21, 0, 0), 0);
    dib_screen_free(&src);
    dib_screen_free(&dst);
}

/* Palette carry on a real DIB: the colour table, the logical palette and
 * its selection into the memory DC, the host palette it replaced deleted,
 * and the caller's triplets. */
WIN_TEST(draw_back_installs_the_carried_palette)
{
    RGBQUAD kept_colours[256], host_colours[256];
    colour_ramp(kept_colours, 5);
    colour_ramp(host_colours, 77);
    dib_screen src, dst;
    CHECK(dib_screen_make(&src, 8, 8, kept_colours));
    CHECK(dib_screen_make(&dst, 8, 8, host_colours));
    for (int i = 0; i < 64; i++)
        src.bits[i] = (BYTE)(i * 4);

    /* the host's own logical palette, selected into the memory DC */
    struct {
        WORD version, count;
        PALETTEENTRY e[256];
    } lp = {0x300, 256, {}};
    for (int i = 0; i < 256; i++)
        lp.e[i] = PALETTEENTRY{host_colours[i].rgbRed, host_colours[i].rgbGreen, host_colours[i].rgbBlue, 0};
    HPALETTE host_pal = CreatePalette((LOGPALETTE *)&lp);
    CHECK(host_pal != nullptr);
    // SelectPalette returns the palette it displaces; the record carries it as pal_prev, and it
    // must be selected again before the installed one is deleted.
    HPALETTE first = SelectPalette(dst.dc, host_pal, TRUE);
    dst.rec.pal_handle = (qv_handle)(uintptr_t)host_pal;
    dst.rec.pal_prev = (qv_handle)(uintptr_t)first;

    CHECK_EQ(cmd("qv_gmode8", -1, 1, 0, 0), 0);
    CHECK_EQ(cmd("qv_gkeep8", as_word(&src.rec), 30, 0, 0), 0);
    // 256 triplets take 768 bytes; the extra four show a write past the end.
    BYTE buffer[768 + 4];
    memset(buffer, 0x5A, sizeof buffer);
    CHECK_EQ(cmd("qv_grtn8", as_word(&dst.rec), 30, 0, as_word(buffer)), 0);

    for (int i = 0; i < 256; i++) {
        CHECK_EQ(buffer[3 * i], kept_colours[i].rgbRed);
        CHECK_EQ(buffer[3 * i + 1], kept_colours[i].rgbGreen);
        CHECK_EQ(buffer[3 * i + 2], kept_colours[i].rgbBlue);
    }
    CHECK_EQ(buffer[768], 0x5A);
    RGBQUAD table[256];
    CHECK_EQ(GetDIBColorTable(dst.dc, 0, 256, table), 256);
    for (int i = 0; i < 256; i++) {
        CHECK_EQ(table[i].rgbRed, kept_colours[i].rgbRed);
        CHECK_EQ(table[i].rgbGreen, kept_colours[i].rgbGreen);
        CHECK_EQ(table[i].rgbBlue, kept_colours[i].rgbBlue);
        CHECK_EQ(dst.table[i].rgbRed, kept_colours[i].rgbRed); /* the record's table as well */
        CHECK_EQ(dst.table[i].rgbReserved, 0);
    }
    HPALETTE made = (HPALETTE)(uintptr_t)dst.rec.pal_handle;
    CHECK(made != nullptr && made != host_pal);
    PALETTEENTRY entries[256];
    CHECK_EQ(GetPaletteEntries(made, 0, 256, entries), 256);
    for (int i = 0; i < 256; i++) {
        CHECK_EQ(entries[i].peRed, kept_colours[i].rgbRed);
        CHECK_EQ(entries[i].peGreen, kept_colours[i].rgbGreen);
        CHECK_EQ(entries[i].peBlue, kept_colours[i].rgbBlue);
        CHECK_EQ(entries[i].peFlags, PC_NOCOLLAPSE);
    }
    CHECK(GetCurrentObject(dst.dc, OBJ_PAL) == made);
    CHECK_EQ(GetObjectType(host_pal), 0); /* deleted */
    CHECK(dst.rec.pal_prev == (qv_handle)(uintptr_t)first);
    CHECK_EQ(dst.rec.pal_count, 256);
    CHECK_EQ(dib_at(&dst, 3, 3), dib_at(&src, 3, 3));
    GdiFlush();
    const BYTE v = dib_at(&dst, 5, 1);
    CHECK_EQ(GetPixel(dst.dc, 5, 1), RGB(kept_colours[v].rgbRed, kept_colours[v].rgbGreen, kept_colours[v].rgbBlue));

    /* carry off: pixels drawn, palette left alone, buffer not written */
    CHECK_EQ(cmd("qv_gmode8", -1, 0, 0, 0), 0);
    // The first draw left triplets here, so the fill must be renewed before an untouched buffer
    // can be recognised.
    memset(buffer, 0x5A, sizeof buffer);
    CHECK_EQ(cmd("qv_grtn8", as_word(&dst.rec), 30, 0, as_word(buffer)), 0);
    CHECK_EQ(buffer[0], 0x5A);
    CHECK(GetCurrentObject(dst.dc, OBJ_PAL) == made);

    // The installed palette is left to the host, which deselects it before deleting it.
    SelectPalette(dst.dc, first, TRUE);
    DeleteObject(made);
    CHECK_EQ(cmd("qv_gfree8", 30, 30, 0, 0), 0);
    dib_screen_free(&src);
    dib_screen_free(&dst);
}

WIN_TEST(compress_and_decompress_restore_the_image)
{
    dib_screen s, t;
    CHECK(dib_screen_make(&s, 32, 16));
    CHECK(dib_screen_make(&t, 32, 16));
    // Of every 35 pixels the first 7 take changing values and the other 28 are 0x44, so the packed
    // form must handle both runs and varied data.
    for (int i = 0; i < 32 * 16; i++)
        s.bits[i] = (BYTE)(i / 7 % 5 == 0 ? i : 0x44);
    CHECK_EQ(cmd("qv_gkeep8", as_word(&s.rec), 40, 0, 0), 0);
    CHECK_EQ(cmd("qv_gencode8", 40, 0, 0, 0), 0);
    // -2 means the slot is already in the form asked for; qv_gdecode8 answers the same for an
    // unpacked slot below.
    CHECK_EQ(cmd("qv_gencode8", 40, 0, 0, 0), -2);
    CHECK_EQ(cmd("qv_grtn8", as_word(&t.rec), 40, 0, 0), -4);
    CHECK_EQ(t.bits[0], 0);
    CHECK_EQ(cmd("qv_grot8", as_word(&t.rec), 0, 0, 0), 0); /* slot 0: never kept, nothing drawn */
    CHECK_EQ(cmd("qv_rotset8", 40, 0, 0, 0), 0);
    // A packed slot is refused by the turned draw just as by the straight one, until it is
    // unpacked.
    CHECK_EQ(cmd("qv_grot8", as_word(&t.rec), 0, 0, 0), -4);
    CHECK_EQ(cmd("qv_gdecode8", 40, 0, 0, 0), 0);
    CHECK_EQ(cmd("qv_gdecode8", 40, 0, 0, 0), -2);
    CHECK_EQ(cmd("qv_grtn8", as_word(&t.rec), 40, 0, 0), 0);
    CHECK_EQ(memcmp(s.bits, t.bits, 32 * 16), 0);
    CHECK_EQ(cmd("qv_gfree8", 40, 40, 0, 0), 0);
    CHECK_EQ(cmd("qv_gencode8", 40, 0, 0, 0), -1);
    CHECK_EQ(cmd("qv_gdecode8", 40, 0, 0, 0), -1);
    // A range whose first slot lies above its last is refused.
    CHECK_EQ(cmd("qv_gfree8", 41, 40, 0, 0), -3);
    dib_screen_free(&s);
    dib_screen_free(&t);
}

/* A quarter turn about the slot's pixel (2, 1): slot pixel (sx, sy) lands
 * at (px - (sy - 1), py + (sx - 2)). */
WIN_TEST(rotated_draw_turns_a_quarter_exactly)
{
    dib_screen s, t;
    CHECK(dib_screen_make(&s, 8, 4));
    CHECK(dib_screen_make(&t, 16, 16));
    // Gives the 32 pixels the distinct values 1 to 32, none equal to the background 200, so each
    // can be traced to its place.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++)
            dib_at(&s, x, y) = (BYTE)(1 + x + 8 * y);
    memset(t.bits, 200, 256);
    CHECK_EQ(cmd("qv_gkeep8", as_word(&s.rec), 50, 0, 0), 0);
    CHECK_EQ(cmd("qv_gmode8", -1, 0, 0, 0), 0);
    CHECK_EQ(cmd("qv_rotset8", 50, 2, 1, 0), 0);
    at(&t, 8, 6);
    // A full turn has 1024 steps, numbered 0 to 1023; both neighbours of that range are refused,
    // not wrapped.
    CHECK_EQ(cmd("qv_grot8", as_word(&t.rec), 1024, 0, 0), -3);
    CHECK_EQ(cmd("qv_grot8", as_word(&t.rec), -1, 0, 0), -3);
    CHECK_EQ(t.bits[0], 200);
    CHECK_EQ(cmd("qv_grot8", as_word(&t.rec), 256, 0, 0), 0);
    int changed = 0;
    for (int i = 0; i < 256; i++)
        changed += t.bits[i] != 200;
    // All 8 x 4 pixels land on the screen, with no holes and no two on one spot.
    CHECK_EQ(changed, 32);
    // For example, slot pixel (7, 3), value 32, lands at (8 - 2, 6 + 5) = (6, 11).
    for (int sy = 0; sy < 4; sy++)
        for (int sx = 0; sx < 8; sx++)
            CHECK_EQ(dib_at(&t, 8 - (sy - 1), 6 + (sx - 2)), 1 + sx + 8 * sy);
    /* a turn by 37 degrees: something drawn, all of it from the slot */
    memset(t.bits, 200, 256);
    // 105 x 360 / 1024 is about 36.9 degrees.
    CHECK_EQ(cmd("qv_grot8", as_word(&t.rec), 105, 0, 0), 0);
    changed = 0;
    for (int i = 0; i < 256; i++)
        if (t.bits[i] != 200) {
            changed++;
            CHECK(t.bits[i] >= 1 && t.bits[i] <= 32);
        }
    // At a slanted angle, rounding along the edges changes the count, so it may differ from the
    // slot's 32 pixels by up to 8.
    CHECK(changed >= 24 && changed <= 40);
    CHECK_EQ(cmd("qv_gfree8", 50, 50, 0, 0), 0);
    dib_screen_free(&s);
    dib_screen_free(&t);
}
