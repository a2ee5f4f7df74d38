/* pixel.h: single-pixel write and read.
 *
 * Hosts call these once per pixel, so they live here to be inlined into
 * their export wrappers: there the record's sides and pixel pointer, read
 * for the wrapper's refusals, are read once for the whole call. */
#ifndef QV_DRAW_PIXEL_H
#define QV_DRAW_PIXEL_H

#include "../base/result.h"
#include "../base/screen.h"

/* pset8: stores the colour's low byte at (x, y); 1 when off the screen. */
static inline int32_t pset8(const screen_rec *s, int32_t x, int32_t y, int32_t colour)
{
    if (!on_screen(s->width, s->height, x, y))
        return report(QV_PSET8_OFF_SCREEN);
    s->bits[pixel_offset(s->width, s->height, x, y)] = (uint8_t)colour;
    return 0;
}

/* pget8: reports the index at (x, y), read unsigned; 512 when off the screen. */
static inline int32_t pget8(const screen_rec *s, int32_t x, int32_t y)
{
    if (!on_screen(s->width, s->height, x, y))
        return report(QV_PGET8_OFF_SCREEN);
    return report(s->bits[pixel_offset(s->width, s->height, x, y)]);
}

#endif
