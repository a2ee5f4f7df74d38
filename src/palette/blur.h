/* blur.h: the deferred 3x3 blur of single pixels.
 * Plain form: plain_blur in tests/plain/palette_plain.cpp; compared in
 * palette_blur_test.cpp. */
#ifndef QV_PALETTE_BLUR_H
#define QV_PALETTE_BLUR_H

#include <stdint.h>

#include "../host/screen.h"

int32_t pdrop8(const screen_rec *s, int32_t x, int32_t y, int32_t percentage);
int32_t drop8_updat(const screen_rec *s);

#endif
