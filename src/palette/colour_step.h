/* colour_step.h: a pixel stepped towards a target colour on the palette.
 * Plain form: plain_colour_step in tests/plain/palette_plain.cpp; compared
 * in palette_colour_step_test.cpp. */
#ifndef QV_PALETTE_COLOUR_STEP_H
#define QV_PALETTE_COLOUR_STEP_H

#include <stdint.h>

#include "../base/screen.h"

int32_t clrdgr(int32_t percentage);
int32_t cpset8(const screen_rec *s, int32_t x, int32_t y, int32_t target);

#endif
