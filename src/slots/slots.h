/* slots.h: the image slots: keeping a rectangle of a screen, drawing it
 * back straight or turned, installing its palette, and packing its pixels
 * into the nibble-run form and back. */
#ifndef QV_SLOTS_SLOTS_H
#define QV_SLOTS_SLOTS_H

#include <stdint.h>

#include "../base/screen.h"

/* One image slot. */
struct slot_rec {
    int16_t w, h;
    int32_t kept;    /* 1 while the slot holds an image */
    uint8_t *pixels; /* w * h bytes bottom-up, or the compressed form */
    int32_t has_pal; /* 1 when pal holds a saved palette */
    uint8_t *pal;    /* 768 bytes of red, green, blue triplets */
    int32_t encoded; /* 1 when pixels holds the compressed form */
};
enum { slot_count = 256 };

/* The slot table and the draw-back's settings (gmode8). */
struct slot_vars {
    slot_rec slot_table[slot_count];
    int32_t pal_carry, trans_on;
    uint8_t trans_index;
};
extern slot_vars slot_state;

/* The rotated draw: the trig tables (blocks made by start-up, entries
 * 0 ... 1024 scaled by 1024) and what rotset8 chose. */
struct rot_vars {
    int32_t *sin_table, *cos_table;
    int32_t rot_slot, rot_cx, rot_cy, rot_radius;
};
extern rot_vars rot_state;

/* Largest width and height a slot stores: its sizes are 16-bit. */
enum { slot_side_max = 32767 };

/* slot_at: the slot of that number, or null for a number outside the table.
 * Every command finds its slot through this, so no number can reach memory
 * outside slot_state.slot_table. */
static inline slot_rec *slot_at(int32_t n) { return (n >= 0 && n < slot_count) ? &slot_state.slot_table[n] : nullptr; }

int32_t gmode8(int32_t trans, int32_t carry);
int32_t gfree8(int32_t first, int32_t last);
int32_t gkeep8(const screen_rec *s, int32_t n, int32_t w, int32_t h);
int32_t draw_slot(screen_rec *s, int32_t n, qv_word pal_out); /* qv_grtn8 */
void apply_palette(screen_rec *s, int32_t count, const uint8_t *rgb);

int32_t gencode8(int32_t n);
int32_t gdecode8(int32_t n);
/* encode_nibbles: the compressed form of n pixel bytes, into out (at least
 * n + n / 4 + 5 bytes, which need not be cleared: every byte of the form is
 * written); its length. */
extern int32_t (*encode_nibbles)(const uint8_t *pixels, int32_t n, uint8_t *out);
/* decode_nibbles: the n pixel bytes of a compressed form, into out; n. */
extern int32_t (*decode_nibbles)(const uint8_t *form, uint8_t *out);
/* nibbles_select: both directions for the processor path given. */
void nibbles_select(int path);

int32_t rotset8(int32_t n, int32_t cx, int32_t cy);
int32_t grot8(screen_rec *s, int32_t a);

#endif
