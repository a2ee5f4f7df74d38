/* state.h: everything the library remembers between commands.
 *
 * One set per process, shared by every screen and command. The heap blocks
 * are made once by start-up (startup.cpp); the rest start from the values in
 * the library image. Each group of commands owns its own variables. */
#ifndef QV_HOST_STATE_H
#define QV_HOST_STATE_H

#include <stdint.h>

#include "screen.h"

/* Hit buttons */
struct btn_rec {
    plat_handle window; /* window of the screen the button was registered on */
    int8_t window_id;   /* that screen's window number, signed */
    int8_t enabled;     /* takes part in hit tests only when exactly 1 */
    int16_t x1, y1;     /* top-left corner */
    int16_t x2, y2;     /* x1 + btn_w, y1 + btn_h at registration */
};
enum { btn_count = 64 };
extern int16_t btn_w, btn_h, btn_cur;
extern btn_rec btn_table[btn_count];

/* File dialogs */
enum { dlg_dir_size = 260, dlg_title_size = 512, dlg_filter_size = 32768 };
extern char *dlg_dir, *dlg_title, *dlg_filter;

/* Palette locks, colour step, deferred blur */
extern uint8_t *pal_lock;  /* 256 bytes; nonzero keeps an entry out of every search */
extern int32_t blend_pct;
/* The blur queue: drop_base_size entries made at start-up, grown by
 * doubling up to drop_max_size while a batch needs more, and returned to
 * drop_base_size by the update. drop_capacity is the room of both blocks. */
enum { drop_base_size = 4096, drop_max_size = 1 << 24 };
extern int32_t drop_count;
extern int32_t drop_capacity;
extern int32_t *drop_offsets;
extern uint8_t *drop_values;

/* Image slots */
struct slot_rec {
    int16_t w, h;
    int32_t kept;     /* 1 while the slot holds an image */
    uint8_t *pixels;  /* w * h bytes bottom-up, or the compressed form */
    int32_t has_pal;  /* 1 when pal holds a saved palette */
    uint8_t *pal;     /* 768 bytes of red, green, blue triplets */
    int32_t encoded;  /* 1 when pixels holds the compressed form */
};
enum { slot_count = 256 };
extern slot_rec slot_table[slot_count];
extern int32_t pal_carry, trans_on;
extern uint8_t trans_index;

/* Rotation */
extern int32_t *sin_table, *cos_table; /* entries 0 ... 1024, scaled by 1024 */
extern int32_t rot_slot, rot_cx, rot_cy, rot_radius;

#endif
