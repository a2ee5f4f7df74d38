/* present.h: painting through GDI into a screen and showing it in the window. */
#ifndef QV_WINDOW_PRESENT_H
#define QV_WINDOW_PRESENT_H

#include "../base/screen.h"

void fill_present(screen_rec *s, int32_t left, int32_t top, int32_t right, int32_t bottom);
void present_rect(const screen_rec *s, int32_t x, int32_t y, int32_t cols, int32_t rows);

/* add32: a + b with the wrap-around of 32-bit registers, never overflowing. */
static inline int32_t add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
/* sub32: a - b with the same wrap-around; -b itself overflows for INT32_MIN. */
static inline int32_t sub32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

#endif
