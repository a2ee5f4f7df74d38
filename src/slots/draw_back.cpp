/* draw_back.cpp: drawing a slot back at the current position.
 * Plain form: plain_return in tests/plain/slots_plain.cpp; compared in
 * slots_store_test.cpp and, on every processor path, slots_paths_test.cpp. */
#include <string.h>

#include "copy_bytes.h"
#include "keyed_row.h"
#include "overlap.h"
#include "slots.h"

#include "../base/result.h"

/* draw_back: the overlap of slot and screen, row by row, leaving out the
 * transparent index while transparency is on. */
static void draw_back(const slot_rec *slot, const screen_rec *s)
{
    const int32_t w = slot->w, h = slot->h, sw = s->width, sh = s->height;
    const slot_overlap o = overlap_of(w, h, s);
    if (o.empty())
        return;
    const int32_t len = o.x1 - o.x0, rows = o.y1 - o.y0;
    const uint8_t *src = slot->pixels + pixel_offset(w, h, o.x0, o.y1 - 1);
    uint8_t *dst = s->bits + pixel_offset(sw, sh, s->pos_x + o.x0, s->pos_y + o.y1 - 1);
    if (slot_state.trans_on == 1) {
        if (len == w && w == sw)
            copy_row_keyed(dst, src, len * rows, slot_state.trans_index);
        else
            copy_rows_keyed(dst, sw, src, w, len, rows, slot_state.trans_index);
        return;
    }
    if (len == w && w == sw) { /* whole rows of both: one block */
        copy_bytes(dst, src, static_cast<size_t>(len) * rows);
        return;
    }
    copy_rows(dst, sw, src, w, len, rows);
}

/* draw_slot: draws slot n at the current position, clipped to the screen. Tests
 * in this order: 1 when the slot holds no image (a number outside the table
 * names no slot, so it holds none), 3 on a screen without a palette of its
 * own, 4 when the slot is compressed. With palette carry on and a saved
 * palette, the palette goes to the caller's 768 bytes and onto the screen;
 * only then is that word taken as an address. */
int32_t draw_slot(screen_rec *s, int32_t n, qv_word pal_out)
{
    const slot_rec *slot = slot_at(n);
    if (!slot || slot->kept != 1)
        return report(QV_GRTN8_EMPTY);
    if (s->pal_mode == 0)
        return report(QV_GRTN8_NOT_PALETTE);
    if (slot->encoded == 1)
        return report(QV_GRTN8_COMPRESSED);
    draw_back(slot, s);
    if (slot_state.pal_carry == 1 && slot->has_pal == 1) {
        uint8_t *out = word_ptr<uint8_t>(pal_out);
        memcpy(out, slot->pal, 768);
        apply_palette(s, 256, out);
    }
    return 0;
}
