/* row_span.h: a run along one row, cut to the screen. */
#ifndef QV_DRAW_ROW_SPAN_H
#define QV_DRAW_ROW_SPAN_H

#include <string.h>

#include "../base/screen.h"

/* row_span: columns c0 ... c1 of row y, cut to the screen, set or XORed. */
static inline void row_span(const screen_rec *s, int64_t y, int64_t c0, int64_t c1, uint8_t c, bool xor_mode)
{
    if (y < 0 || y >= s->height)
        return;
    c0 = c0 < 0 ? 0 : c0;
    c1 = c1 >= s->width ? (int64_t)s->width - 1 : c1;
    if (c0 > c1)
        return;
    uint8_t *p = s->bits + pixel_offset(s->width, s->height, (int32_t)c0, (int32_t)y);
    const uint32_t n = (uint32_t)(c1 - c0 + 1);
    if (!xor_mode) {
        memset(p, c, n);
        return;
    }
    for (uint32_t k = 0; k < n; k++)
        p[k] ^= c;
}

#endif
