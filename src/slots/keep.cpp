/* keep.cpp: copying a rectangle of a screen into a slot.
 * Plain form: plain_keep in tests/plain/slots_plain.cpp; compared in
 * slots_store_test.cpp and, on every processor path, slots_paths_test.cpp. */
#include <string.h>

#include "copy_bytes.h"
#include "overlap.h"
#include "slots.h"

#include "../base/heap.h"
#include "../base/result.h"

/* keep_palette: the screen's colour table as 256 red, green, blue triplets. */
static void keep_palette(uint8_t *rgb, const uint8_t *table)
{
    for (int k = 0; k < 256; k++) {
        rgb[3 * k] = table[4 * k + 2];
        rgb[3 * k + 1] = table[4 * k + 1];
        rgb[3 * k + 2] = table[4 * k];
    }
}

/* keep_pixels: the overlap of slot and screen, row by row. Slot pixels off
 * the screen keep what they held when the buffer was reused; a buffer just
 * resized holds whatever the heap left there (bytes another part of the
 * process freed), so they are set to 0 first. */
static void keep_pixels(slot_rec *slot, const screen_rec *s, bool resized)
{
    const int32_t w = slot->w, h = slot->h, sw = s->width, sh = s->height;
    const slot_overlap o = overlap_of(w, h, s);
    if (resized && (o.empty() || o.x1 - o.x0 != w || o.y1 - o.y0 != h))
        memset(slot->pixels, 0, static_cast<size_t>(w) * static_cast<size_t>(h));
    if (o.empty())
        return;
    const int32_t len = o.x1 - o.x0, rows = o.y1 - o.y0;
    uint8_t *dst = slot->pixels + pixel_offset(w, h, o.x0, o.y1 - 1);
    const uint8_t *src = s->bits + pixel_offset(sw, sh, s->pos_x + o.x0, s->pos_y + o.y1 - 1);
    if (len == w && w == sw) { /* whole rows of both: one block */
        copy_bytes(dst, src, static_cast<size_t>(len) * rows);
        return;
    }
    copy_rows(dst, w, src, sw, len, rows);
}

/* gkeep8: slot n <- the w x h rectangle at the current position (both sizes
 * from the screen when either is 0), with the screen's palette when palette
 * carry is on. 3 on a screen without a palette of its own. 2 when the image
 * cannot be stored: the slot number lies outside the table, a side lies
 * outside 1 ... 32767 (a slot stores its sizes in 16 bits, and anything
 * larger could never be allocated in a 32-bit process anyway), or a buffer
 * cannot be had.
 *
 * A keep either happens whole or not at all: every block it needs is had
 * before the slot changes, so a 2 leaves the slot exactly as it was, the
 * host's old image still there. A palette block still missing is allocated
 * apart first, as a resize of the old one could not be undone; then the
 * pixel buffer is resized, which on failure leaves it as it was. A slot of
 * the same size holding a plain image is refilled in place. */
int32_t gkeep8(const screen_rec *s, int32_t n, int32_t w, int32_t h)
{
    if (s->pal_mode == 0)
        return report(QV_GKEEP8_NOT_PALETTE);
    slot_rec *slot = slot_at(n);
    if (!slot)
        return report(QV_GKEEP8_NO_MEMORY);
    if (w == 0 || h == 0) {
        w = s->width;
        h = s->height;
    }
    if (w < 1 || w > slot_side_max || h < 1 || h > slot_side_max)
        return report(QV_GKEEP8_NO_MEMORY);
    uint8_t *new_pal = nullptr;
    if (slot_state.pal_carry == 1 && slot->has_pal != 1) {
        new_pal = static_cast<uint8_t *>(heap_alloc(768));
        if (!new_pal)
            return report(QV_GKEEP8_NO_MEMORY);
    }
    const bool resized = slot->w != w || slot->h != h || slot->encoded == 1;
    if (resized) {
        void *p = heap_resize(slot->pixels, static_cast<size_t>(w) * static_cast<size_t>(h));
        if (!p) {
            heap_free(new_pal);
            return report(QV_GKEEP8_NO_MEMORY);
        }
        slot->pixels = static_cast<uint8_t *>(p);
        slot->w = static_cast<int16_t>(w);
        slot->h = static_cast<int16_t>(h);
        slot->encoded = 0;
    }
    keep_pixels(slot, s, resized);
    if (new_pal) {
        heap_free(slot->pal);
        slot->pal = new_pal;
    }
    if (slot_state.pal_carry == 1) {
        keep_palette(slot->pal, s->pal_table);
        slot->has_pal = 1;
    }
    slot->kept = 1;
    return 0;
}
