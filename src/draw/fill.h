/* fill.h: the four-connected flood fill.
 * Plain form: plain_span_fill in tests/plain/draw_plain.cpp, the
 * benchmarks' baseline; draw_fill_test.cpp holds the fill to a
 * pixel-by-pixel region search. */
#ifndef QV_DRAW_FILL_H
#define QV_DRAW_FILL_H

#include "../base/screen.h"

int32_t fill8(const screen_rec *s, int32_t x, int32_t y, int32_t colour);

#endif
