/* screen.h: the playground's screen, made the way a host makes one. */
#ifndef QV_PLAY_SCREEN_H
#define QV_PLAY_SCREEN_H

#include "dib_screen.h"

typedef dib_screen play_screen;

/* screen_make: w x h pixels of `fill`, colours of the named palette (a DIB
 * section when w is a multiple of 4, else plain memory). False when memory
 * or GDI refuses. */
bool screen_make(play_screen *s, int w, int h, int palette, int fill);

/* screen_free: also deletes the palette and brush the library left in the
 * record. */
void screen_free(play_screen *s);

#endif
