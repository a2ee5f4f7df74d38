/* fill.h: the four-connected flood fill. */
#ifndef QV_DRAW_FILL_H
#define QV_DRAW_FILL_H

#include "../base/screen.h"

int32_t fill8(const screen_rec *s, int32_t x, int32_t y, int32_t colour);

#endif
