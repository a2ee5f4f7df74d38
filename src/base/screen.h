/* screen.h: the host's record of one 8-bit screen, and pixel addressing.
 *
 * The record is a binary layout owned by the host. Only its named fields
 * are ever read or written; the reserved bytes between them are the host's. */
#ifndef QV_BASE_SCREEN_H
#define QV_BASE_SCREEN_H

#include <stddef.h>
#include <stdint.h>

#include "abi.h"

/* The record's layout and the result constants are the public header's, so
 * the library and its hosts share one declaration of each. */
#include "../../include/qv_pix8.h"

typedef qv_handle plat_handle; /* HDC, HPALETTE, HWND, HBRUSH as 32-bit values */
typedef qv_screen_rec screen_rec;

/* The offsets the library reads and writes; the public header checks the
 * same layout for C hosts. */
static_assert(offsetof(screen_rec, width) == 0x04, "width");
static_assert(offsetof(screen_rec, height) == 0x08, "height");
static_assert(offsetof(screen_rec, pal_mode) == 0x0C, "pal_mode");
static_assert(offsetof(screen_rec, mem_dc) == 0x10, "mem_dc");
static_assert(offsetof(screen_rec, bits) == 0x14, "bits");
static_assert(offsetof(screen_rec, pal_table) == 0x24, "pal_table");
static_assert(offsetof(screen_rec, pal_handle) == 0x28, "pal_handle");
static_assert(offsetof(screen_rec, pal_prev) == 0x2C, "pal_prev");
static_assert(offsetof(screen_rec, pal_count) == 0x30, "pal_count");
static_assert(offsetof(screen_rec, window) == 0x34, "window");
static_assert(offsetof(screen_rec, window_id) == 0x48, "window_id");
static_assert(offsetof(screen_rec, redraw) == 0x4E, "redraw");
static_assert(offsetof(screen_rec, view_x) == 0x5C, "view_x");
static_assert(offsetof(screen_rec, view_y) == 0x60, "view_y");
static_assert(offsetof(screen_rec, pos_x) == 0x6C, "pos_x");
static_assert(offsetof(screen_rec, pos_y) == 0x70, "pos_y");
static_assert(offsetof(screen_rec, brush) == 0x90, "brush");
static_assert(offsetof(screen_rec, fore_color) == 0xA0, "fore_color");
static_assert(sizeof(screen_rec) == 164, "a record is exactly 164 bytes");

/* pixel_offset: byte offset of pixel (x, y) in an image of w x h.
 * Rows are stored bottom-up, so y = 0 (the top row) is the last row in
 * memory. Unsigned arithmetic gives the same value as the signed rule for
 * every pixel inside the image and cannot overflow for any other input. */
static inline uint32_t pixel_offset(int32_t w, int32_t h, int32_t x, int32_t y)
{
    return static_cast<uint32_t>(x) +
           static_cast<uint32_t>(w) * (static_cast<uint32_t>(h) - 1u - static_cast<uint32_t>(y));
}

/* on_screen: (x, y) lies inside a w x h image. */
static inline bool on_screen(int32_t w, int32_t h, int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < w && y < h; }

static inline screen_rec *word_screen(qv_word w) { return word_ptr<screen_rec>(w); }

#endif
