/* palette_plain.h: the palette searches written the plain way, one entry
 * at a time in exact 64-bit arithmetic, for comparison with the library
 * (palette_nearest_test.cpp, palette_colour_step_test.cpp,
 * palette_blur_test.cpp) and as the benchmarks' baseline. */
#ifndef QV_TESTS_PALETTE_PLAIN_H
#define QV_TESTS_PALETTE_PLAIN_H

#include <stdint.h>

/* plain_nearest: lowest unlocked index of least squared distance, taken
 * only strictly below 2^24; 0 when none is. */
int plain_nearest(const uint8_t *table, const uint8_t *locks, int32_t r, int32_t g, int32_t b);

/* plain_colour_step: the index the colour step writes for a pixel of index
 * c towards target t at percentage p (|p| up to 2^20). */
int plain_colour_step(const uint8_t *table, const uint8_t *locks, int c, int t, int32_t p);

/* plain_blur: the index the blur queues for (x, y) of a w x h image. */
int plain_blur(const uint8_t *bits, int32_t w, int32_t h, const uint8_t *table, const uint8_t *locks, int32_t x,
               int32_t y, int32_t p);

#endif
