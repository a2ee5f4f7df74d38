/* blur.h: the deferred 3x3 blur of single pixels.
 * Plain form: plain_blur in tests/plain/palette_plain.cpp; compared in
 * palette_blur_test.cpp. */
#ifndef QV_PALETTE_BLUR_H
#define QV_PALETTE_BLUR_H

#include <stdint.h>

#include "../base/screen.h"

/* The blur queue: drop_base_size entries made at start-up, grown by
 * doubling up to drop_max_size while a batch needs more, and returned to
 * drop_base_size by the update. drop_capacity is the room of both blocks. */
enum { drop_base_size = 4096, drop_max_size = 1 << 24 };
struct drop_vars {
    int32_t drop_count;
    int32_t drop_capacity;
    int32_t *drop_offsets;
    uint8_t *drop_values;
};
extern drop_vars drop_state;

int32_t pdrop8(const screen_rec *s, int32_t x, int32_t y, int32_t percentage);
int32_t drop8_updat(const screen_rec *s);

#endif
