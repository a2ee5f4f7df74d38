/* ellipse.h: ellipse outlines. */
#ifndef QV_DRAW_ELLIPSE_H
#define QV_DRAW_ELLIPSE_H

#include "../base/screen.h"

int32_t circle8(const screen_rec *s, int32_t x, int32_t y, int32_t colour);

#endif
