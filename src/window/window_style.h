/* window_style.h: tool-window style, minimising without activation, repaint. */
#ifndef QV_WINDOW_WINDOW_STYLE_H
#define QV_WINDOW_WINDOW_STYLE_H

#include "../base/screen.h"

int32_t tscreen(const screen_rec *s, int32_t mode);
int32_t show_win(const screen_rec *s, int32_t mode);

#endif
