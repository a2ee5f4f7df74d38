/* rect.h: rectangle outlines. */
#ifndef QV_DRAW_RECT_H
#define QV_DRAW_RECT_H

#include "../base/screen.h"

int32_t soquare8(const screen_rec *s, int32_t x, int32_t y, int32_t colour);

#endif
