/* png_write.h: pictures as PNG files, 8 bits a sample, rows unfiltered and
 * compressed by zlib, so the same pixels give the same bytes every time.
 * Each writer is false when the file cannot be written. */
#ifndef QV_HOSTS_PNG_WRITE_H
#define QV_HOSTS_PNG_WRITE_H

#include <stdint.h>

/* write_png_rgb: w x h pixels of red, green, blue, top row first. */
bool write_png_rgb(const char *path, int w, int h, const uint8_t *rgb);

/* write_png_bgr: pixels of blue, green, red as in a 24-bit DIB; rows are
 * given top to bottom, `stride` bytes apart. */
bool write_png_bgr(const char *path, int w, int h, const uint8_t *top_row, int stride);

/* write_png_indexed: 8-bit indices, rows top to bottom `stride` bytes apart
 * (a negative stride walks a bottom-up image), with 256 colours of blue,
 * green, red, reserved, the order of a DIB's colour table. */
bool write_png_indexed(const char *path, int w, int h, const uint8_t *top_row, int stride, const uint8_t *colours);

#endif
