/* png.h: writing an 8-bit indexed image as a PNG file. */
#ifndef QV_DEMO_PNG_H
#define QV_DEMO_PNG_H

#include <stdint.h>

#include <windows.h>

/* write_png_indexed: rows are given top to bottom, stride bytes apart (a
 * negative stride walks a bottom-up image). False on a write error. */
bool write_png_indexed(const char *path, int w, int h, const uint8_t *top_row, int stride, const RGBQUAD *colours);

/* write_png_rgb: 24-bit pixels, blue-green-red as in a DIB, top row first. */
bool write_png_bgr(const char *path, int w, int h, const uint8_t *top_row, int stride);

#endif
