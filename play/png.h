/* png.h: writing a 24-bit picture as a PNG file, the same bytes for the same
 * pixels every time. */
#ifndef QV_PLAY_PNG_H
#define QV_PLAY_PNG_H

#include <stdint.h>

/* write_png_rgb: w x h pixels of red, green, blue, top row first. False
 * when the file cannot be written. */
bool write_png_rgb(const char *path, int w, int h, const uint8_t *rgb);

#endif
