/* dib_screen.h: a host screen the way a real host makes one: an 8-bit DIB
 * section selected into a memory DC, described by a screen record.
 *
 * A DIB pads its rows to 4 bytes while the record's rows are exactly
 * `width` bytes, so these screens are always a multiple of 4 wide. */
#ifndef QV_TESTS_WIN_DIB_SCREEN_H
#define QV_TESTS_WIN_DIB_SCREEN_H

#include <windows.h>

#include <stdint.h>

#include "qv_pix8.h"

struct dib_screen {
    qv_screen_rec rec;
    HDC dc;
    HBITMAP bitmap, old_bitmap;
    uint8_t *bits;
    RGBQUAD table[256]; /* the host's copy of the colour table: rec.pal_table */
};

/* dib_screen_make: w x h (w a multiple of 4) with the given colours, or a
 * grey ramp when colours is null; every pixel 0. False when GDI refuses. */
bool dib_screen_make(dib_screen *s, int w, int h, const RGBQUAD *colours = nullptr);
void dib_screen_free(dib_screen *s);

static inline uint8_t &dib_at(dib_screen *s, int x, int y)
{
    return s->bits[QV_PIXEL_OFFSET(s->rec.width, s->rec.height, x, y)];
}

#endif
