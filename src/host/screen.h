/* screen.h: the host's record of one 8-bit screen, and pixel addressing.
 *
 * The record is a binary layout owned by the host. Only the fields below are
 * ever read or written; the gaps between them belong to the host. */
#ifndef QV_HOST_SCREEN_H
#define QV_HOST_SCREEN_H

#include <stddef.h>
#include <stdint.h>

#include "abi.h"

typedef uint32_t plat_handle; /* HDC, HPALETTE, HWND, HBRUSH as 32-bit values */

struct screen_rec {
    uint8_t host0[4];
    int32_t width;          /* pixels; also the row length in bytes */
    int32_t height;
    int32_t pal_mode;       /* nonzero: palette screen with its own colour table */
    plat_handle mem_dc;
    uint8_t *bits;          /* width * height bytes, rows bottom-up */
    uint8_t host24[12];
    uint8_t *pal_table;     /* 256 entries of blue, green, red, reserved */
    plat_handle pal_handle; /* logical palette selected into mem_dc, or 0 */
    plat_handle pal_prev;   /* palette selected before pal_handle */
    int32_t pal_count;
    plat_handle window;
    uint8_t host56[16];
    int8_t window_id;
    uint8_t host73[5];
    int16_t redraw;
    uint8_t host80[12];
    int32_t view_x;
    int32_t view_y;
    uint8_t host100[8];
    int32_t pos_x;
    int32_t pos_y;
    uint8_t host116[28];
    plat_handle brush;
    uint8_t host148[12];
    uint32_t fore_color;    /* COLORREF 0x00BBGGRR */
};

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
static_assert(sizeof(screen_rec) == 164, "a record is at least 164 bytes");

/* pixel_offset: byte offset of pixel (x, y) in an image of w x h.
 * Rows are stored bottom-up, so y = 0 (the top row) is the last row in
 * memory. Unsigned arithmetic gives the same value as the signed rule for
 * every pixel inside the image and cannot overflow for any other input. */
static inline uint32_t pixel_offset(int32_t w, int32_t h, int32_t x, int32_t y)
{
    return (uint32_t)x + (uint32_t)w * ((uint32_t)h - 1u - (uint32_t)y);
}

/* on_screen: (x, y) lies inside a w x h image. */
static inline bool on_screen(int32_t w, int32_t h, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < w && y < h;
}

static inline screen_rec *word_screen(qv_word w) { return word_ptr<screen_rec>(w); }

#endif
