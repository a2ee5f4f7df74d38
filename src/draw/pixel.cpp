/* pixel.cpp: one palette index written or read through the record. */
#include "pixel.h"

#include "../base/result.h"

/* pset8: stores the colour's low byte at (x, y); 1 when off the screen. */
int32_t pset8(const screen_rec *s, int32_t x, int32_t y, int32_t colour)
{
    if (!on_screen(s->width, s->height, x, y))
        return report(QV_PSET8_OFF_SCREEN);
    s->bits[pixel_offset(s->width, s->height, x, y)] = (uint8_t)colour;
    return 0;
}

/* pget8: reports the index at (x, y), read unsigned; 512 when off the screen. */
int32_t pget8(const screen_rec *s, int32_t x, int32_t y)
{
    if (!on_screen(s->width, s->height, x, y))
        return report(QV_PGET8_OFF_SCREEN);
    return report(s->bits[pixel_offset(s->width, s->height, x, y)]);
}
