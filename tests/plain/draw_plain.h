/* draw_plain.h: the drawing rules in their plain, point-by-point form, as
 * the reference the library's clipped and skipping forms must match (the
 * suite compares them in draw_line_test.cpp and draw_ellipse_test.cpp; the
 * benchmarks time them beside the library's). */
#ifndef QV_TESTS_DRAW_PLAIN_H
#define QV_TESTS_DRAW_PLAIN_H

#include <stdint.h>

#include "base/screen.h"

/* plain_line: every one of the major points, each computed from i by one
 * multiplication and one division and tested against the screen; only
 * those with first <= i <= last, for lines too long to walk whole. */
void plain_line(screen_rec *s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int32_t colour, uint64_t first = 0,
                uint64_t last = UINT64_MAX);

/* plain_ellipse: the quarter walk step by step, from (rx, 0), counting y
 * upwards, with four plain lines per step; at most max_steps steps (the
 * steps after them only reach columns further from the box's sides).
 * Returns the command's result for boxes within 64-bit products. */
int32_t plain_ellipse(screen_rec *s, int32_t x, int32_t y, int32_t colour, int64_t max_steps = INT64_MAX);

/* plain_span_fill: the span fill with its ring of 512 seeds, step by step
 * as its rules give it (seeds past 511 pending overwrite older ones). */
void plain_span_fill(screen_rec *s, int32_t x, int32_t y, int32_t colour);

#endif
