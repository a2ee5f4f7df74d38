/* ellipse.h: ellipse outlines (ellipse.cpp, ellipse_far.cpp).
 * Plain form: plain_ellipse in tests/plain/draw_plain.cpp; compared, walk
 * by walk, in draw_ellipse_test.cpp. */
#ifndef QV_DRAW_ELLIPSE_H
#define QV_DRAW_ELLIPSE_H

#include "../base/screen.h"

int32_t circle8(const screen_rec *s, int32_t x, int32_t y, int32_t colour);

#endif
