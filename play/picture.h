/* picture.h: a screen drawn large enough to count its pixels.
 *
 * Each pixel becomes a scale x scale cell of its colour; from scale 4 up
 * the last column and row of a cell are the faint grid, the colour moved an
 * eighth of the way to grey 128, and rulers stand above and to the left of
 * the cells: a tick of f pixels at the middle of every column and row, one
 * of 3f at every fifth (0, 5, 10 ...), which carries its number in digits of
 * 3 x 5 dots of f x f pixels (f is 2 from scale 12 up, else 1), in grey 64.
 * Ticks end one pixel before the cells; a number sits f pixels beyond its
 * tick, centred on it, the column numbers from the picture's top edge. Below
 * the cells, after a gap as high as a cell, the palette entries the screen
 * uses, lowest index first, as squares of max(scale, 6) pixels one pixel
 * apart, in rows as wide as the cells; a picture narrower than 16 squares
 * (or than all of them, when fewer) is widened to that. The background is
 * (224, 224, 224). */
#ifndef QV_PLAY_PICTURE_H
#define QV_PLAY_PICTURE_H

#include <stdint.h>

#include <vector>

struct picture {
    int w, h;
    int left, top;            /* where the cells begin, past the rulers */
    std::vector<uint8_t> rgb; /* red, green, blue, top row first */
};

/* draw_picture: `bits` are sw x sh indices, rows bottom-up; `colours` the
 * 256 colours as blue, green, red, reserved (a DIB's colour table). */
void draw_picture(picture *p, int sw, int sh, const uint8_t *bits, const void *colours, int scale);

#endif
