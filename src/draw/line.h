/* line.h: the line rasteriser and the commands built on it.
 * Plain form: plain_line in tests/plain/draw_plain.cpp; compared in
 * draw_line_test.cpp. */
#ifndef QV_DRAW_LINE_H
#define QV_DRAW_LINE_H

#include "../base/screen.h"

int32_t draw_line(const screen_rec *s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour);
int32_t line8(const screen_rec *s, int32_t x, int32_t y, int32_t colour);

#endif
