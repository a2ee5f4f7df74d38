/* screen.h: the playground's screen, made the way a host makes one. */
#ifndef QV_PLAY_SCREEN_H
#define QV_PLAY_SCREEN_H

#include <windows.h>

#include <stdint.h>

#include "qv_pix8.h"

struct play_screen {
    qv_screen_rec rec;
    HDC dc;
    HBITMAP bitmap, old_bitmap;
    uint8_t *heap_bits;  /* the pixels when there is no DIB section */
    uint8_t table[1024]; /* the colour table the record points at */
};

/* screen_make: w x h pixels of `fill`, colours of the named palette. A
 * screen a multiple of 4 wide is a DIB section selected into a memory DC,
 * so GDI paints (buttons) land in its pixels; a DIB pads its rows to 4
 * bytes while the record's rows are exactly w bytes, so other widths get
 * plain memory and a memory DC of their own. False when memory or GDI
 * refuses. */
bool screen_make(play_screen *s, int w, int h, int palette, int fill);

/* screen_free: also deletes the palette and brush the library left in the
 * record. */
void screen_free(play_screen *s);

#endif
