/* turn_rect.h: the turned draw at an exact quarter turn (0, 1/4, 1/2 or
 * 3/4 of a turn), where every sample steps by whole slot pixels and the
 * drawn pixels form a rectangle: a copy, a reversed copy or a transposed
 * copy of part of the slot. Plain form: plain_rotate, as for rotate.cpp. */
#ifndef QV_SLOTS_TURN_RECT_H
#define QV_SLOTS_TURN_RECT_H

#include <stdint.h>

/* Screen pixel (r, c), r < rows and c < cols, is dst + r * dst_row + c and
 * takes slot byte src + r * src_row + c * src_col. Either src_col is +-1
 * (rows of the slot) or src_row is +-1 (columns of the slot). */
struct turn_rect {
    uint8_t *dst;
    int32_t dst_row;
    const uint8_t *src;
    int32_t src_row, src_col, rows, cols;
};

/* draw_turn_rect: the rectangle drawn, leaving the screen's pixel wherever
 * the slot's is key when keyed. */
void draw_turn_rect(const turn_rect &t, bool keyed, uint8_t key);

#endif
