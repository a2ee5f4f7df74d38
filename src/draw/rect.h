/* rect.h: rectangle outlines.
 * Plain form: four plain_line sides (tests/plain/draw_plain.cpp); compared
 * in draw_line_test.cpp. */
#ifndef QV_DRAW_RECT_H
#define QV_DRAW_RECT_H

#include "../base/screen.h"

/* box_outline: qv_soquare8, the outline of a box. */
int32_t box_outline(const screen_rec *s, int32_t x, int32_t y, int32_t colour);

#endif
