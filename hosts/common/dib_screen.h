/* dib_screen.h: a screen the way a real host makes one: an 8-bit DIB
 * section selected into a memory DC, described by a screen record; shared
 * by the demo, the playground and the Windows tests. */
#ifndef QV_HOSTS_DIB_SCREEN_H
#define QV_HOSTS_DIB_SCREEN_H

#include <windows.h>

#include <stdint.h>

#include "qv_pix8.h"

struct dib_screen {
    qv_screen_rec rec;
    HDC dc;
    HBITMAP bitmap, old_bitmap; /* 0 when the pixels are plain memory */
    uint8_t *bits;
    uint8_t *heap_bits; /* the pixels when there is no DIB section */
    RGBQUAD table[256]; /* the host's copy of the colour table: rec.pal_table */
};

/* dib_screen_make: w x h pixels of `fill` with the given colours, or a grey
 * ramp when colours is null. A screen a multiple of 4 wide is a DIB section
 * selected into a memory DC, so GDI paints land in its pixels; a DIB pads
 * its rows to 4 bytes while the record's rows are exactly w bytes, so other
 * widths get plain memory and a memory DC of their own. False when memory
 * or GDI refuses. */
bool dib_screen_make(dib_screen *s, int w, int h, const RGBQUAD *colours = nullptr, int fill = 0);

/* dib_screen_free: what dib_screen_make made; the palette or brush a
 * command left in the record stays the caller's. */
void dib_screen_free(dib_screen *s);

/* dib_screen_set_colours: the host installs colours in its table and, when
 * there is one, in the DIB section. */
void dib_screen_set_colours(dib_screen *s, const RGBQUAD *colours);

static inline uint8_t &dib_at(dib_screen *s, int x, int y)
{
    return s->bits[QV_PIXEL_OFFSET(s->rec.width, s->rec.height, x, y)];
}

#endif
