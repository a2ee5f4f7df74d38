/* box.h: the box between the current position and a corner, as the
 * ellipse and the box outline both take it. */
#ifndef QV_DRAW_BOX_H
#define QV_DRAW_BOX_H

#include "../base/screen.h"

/* Its least and greatest column and row; either corner may be the first. */
struct box {
    int32_t left, top, right, bottom;
};

static inline box box_to(const screen_rec *s, int32_t x, int32_t y)
{
    box b;
    b.left = x < s->pos_x ? x : s->pos_x;
    b.right = x < s->pos_x ? s->pos_x : x;
    b.top = y < s->pos_y ? y : s->pos_y;
    b.bottom = y < s->pos_y ? s->pos_y : y;
    return b;
}

#endif
