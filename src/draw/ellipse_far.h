/* ellipse_far.h: the far walk of the ellipse, and the jump over a long
 * flat run that the clipped walk shares. */
#ifndef QV_DRAW_ELLIPSE_FAR_H
#define QV_DRAW_ELLIPSE_FAR_H

#include "../base/screen.h"

/* One call's screen, centre and colour byte. */
struct ellipse_walk {
    const screen_rec *s;
    int64_t cx, cy;
    uint8_t c;
};

/* flat_jump: after a few steps that did not rise, the rest of the flat run
 * from step x at distance y, drawn as four row spans. Returns the run's
 * last step (never below lo), or 0 when the run is too short to be worth
 * it and nothing was drawn. */
template <bool xor_mode>
int64_t flat_jump(const ellipse_walk &e, uint64_t rx, uint64_t ry, int64_t x, int64_t y, int64_t lo);

/* walk_far: the steps lo ... hi of a box in 64-bit products (both below
 * 2^63), starting at the first step that reaches a visible row and ending
 * after the last. */
template <bool xor_mode> void walk_far(const ellipse_walk &e, uint64_t rx, uint64_t ry, int64_t lo, int64_t hi);

#endif
