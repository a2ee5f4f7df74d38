/* overlap.h: where a slot placed on a screen meets it. */
#ifndef QV_SLOTS_OVERLAP_H
#define QV_SLOTS_OVERLAP_H

#include <stdint.h>

#include "../base/screen.h"

/* slot_overlap: the slot columns x0 ... x1 - 1 and rows y0 ... y1 - 1 of a
 * w x h slot, its top-left corner at (px, py) of the screen, that land on
 * the screen; empty unless x0 < x1 and y0 < y1. */
struct slot_overlap {
    int32_t x0, x1, y0, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

/* overlap_of: worked out in 64 bits, so that a position near the ends of the
 * 32-bit range cannot wrap onto the screen. */
static inline slot_overlap overlap_of(int32_t w, int32_t h, const screen_rec *s)
{
    const int64_t px = s->pos_x, py = s->pos_y;
    int64_t x0 = px < 0 ? -px : 0, y0 = py < 0 ? -py : 0;
    int64_t x1 = static_cast<int64_t>(s->width) - px, y1 = static_cast<int64_t>(s->height) - py;
    if (x1 > w)
        x1 = w;
    if (y1 > h)
        y1 = h;
    if (x0 >= x1 || y0 >= y1)
        return slot_overlap{0, 0, 0, 0};
    return slot_overlap{static_cast<int32_t>(x0), static_cast<int32_t>(x1), static_cast<int32_t>(y0),
                        static_cast<int32_t>(y1)};
}

#endif
