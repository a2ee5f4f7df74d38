/* buttons.h: hit buttons: configuring, registering and hit-testing them. */
#ifndef QV_WINDOW_BUTTONS_H
#define QV_WINDOW_BUTTONS_H

#include "../host/screen.h"

int32_t btncfg(int32_t type, int32_t a, int32_t b, int32_t value);
int32_t invbtn(screen_rec *s, int32_t x, int32_t y);
int32_t btnchk(int32_t x, int32_t y);

#endif
