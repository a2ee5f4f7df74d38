/* draw_plain.h: the drawing rules in their plain, point-by-point form, as
 * the reference the library's clipped and skipping forms must match. */
#ifndef QV_TESTS_DRAW_PLAIN_H
#define QV_TESTS_DRAW_PLAIN_H

#include <stdint.h>

#include <string>
#include <vector>

#include "fixture.h"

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

/* region_of: the pixels four-connected to (x, y) holding its index, by a
 * pixel-by-pixel search; one flag per byte of the screen. */
std::vector<bool> region_of(test_screen &s, int32_t x, int32_t y);

/* first_difference: "" when both screens hold the same pixels, else the
 * first differing pixel with both values. */
std::string first_difference(test_screen &got, test_screen &want);

/* lcg: the small fixed-seed generator of the randomized comparisons. */
struct lcg {
    uint64_t state;
    explicit lcg(uint64_t seed) : state(seed) {}
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)(state >> 33);
    }
    /* in: a value in lo ... hi */
    int64_t in(int64_t lo, int64_t hi) { return lo + (int64_t)(((uint64_t)next() << 31 ^ next()) % (uint64_t)(hi - lo + 1)); }
};

/* same_noise: both screens get the same random pixels. */
void same_noise(lcg &g, test_screen &a, test_screen &b);

#endif
