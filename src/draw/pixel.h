/* pixel.h: single-pixel write and read. */
#ifndef QV_DRAW_PIXEL_H
#define QV_DRAW_PIXEL_H

#include "../base/screen.h"

int32_t pset8(const screen_rec *s, int32_t x, int32_t y, int32_t colour);
int32_t pget8(const screen_rec *s, int32_t x, int32_t y);

#endif
