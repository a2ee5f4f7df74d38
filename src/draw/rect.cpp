/* rect.cpp: the outline of the box between the current position and a
 * corner, four sides each without its end point, so that every outline
 * pixel is drawn once.
 *
 * With nonzero width and height the four sides together are the whole top
 * and bottom rows of the box and its two side columns between them, each
 * pixel once. So the rows are written as blocks and the two columns in one
 * pass down the rows, each part cut to the screen first: a box costs what
 * is visible, however far its corners lie. */
#include "rect.h"

#include <xmmintrin.h>

#include "box.h"
#include "line.h"
#include "row_span.h"

/* columns: rows r0 ... r1 of columns left and right, cut to the screen, the
 * two columns side by side in one pass when both are visible. */
template <bool xor_mode>
static void columns(const screen_rec *s, int64_t left, int64_t right, int64_t r0, int64_t r1, uint8_t c)
{
    r0 = r0 < 0 ? 0 : r0;
    r1 = r1 >= s->height ? (int64_t)s->height - 1 : r1;
    if (r0 > r1)
        return;
    const bool see_left = left >= 0 && left < s->width, see_right = right >= 0 && right < s->width;
    if (!see_left && !see_right)
        return;
    /* one column alone is the pair with both stores on the same pixel */
    const int64_t first = see_left ? left : right;
    const uint32_t gap = see_left && see_right ? (uint32_t)(right - left) : 0;
    uint8_t *p = s->bits + pixel_offset(s->width, s->height, (int32_t)first, (int32_t)r0);
    const uint32_t w = (uint32_t)s->width;
    uint32_t n = (uint32_t)(r1 - r0 + 1);
    if (gap == 0) {
        for (; n > 0; n--, p -= w) {
            if (xor_mode)
                *p ^= c;
            else
                *p = c;
        }
        return;
    }
    for (; n > 0; n--, p -= w) {
        /* each row is two new cache lines: ask for them some rows ahead so
         * that the stores do not wait for them in turn */
        const uintptr_t ahead = (uintptr_t)p - 8 * w; /* may lie past the screen: a hint never faults */
        _mm_prefetch((const char *)ahead, _MM_HINT_T0);
        _mm_prefetch((const char *)(ahead + gap), _MM_HINT_T0);
        if (xor_mode) {
            p[0] ^= c;
            p[gap] ^= c;
        } else {
            p[0] = c;
            p[gap] = c;
        }
    }
}

/* box_outline: the outline of the box between the current position and
 * (x, y); a box of zero width is one vertical line. A box of zero height
 * still takes the four sides: in XOR mode its inner pixels are
 * drawn twice and only the two corners change. Returns 0. */
int32_t box_outline(const screen_rec *s, int32_t x, int32_t y, int32_t colour)
{
    const box b = box_to(s, x, y);
    const int32_t left = b.left, right = b.right, top = b.top, bottom = b.bottom;
    if (left == right)
        return draw_line(s, left, top, left, bottom, colour);
    if (top == bottom) {
        draw_line(s, left, bottom, right, bottom, colour);
        draw_line(s, right, top, left, top, colour);
        return 0;
    }
    const uint8_t c = (uint8_t)colour;
    const bool xor_mode = colour < 0;
    row_span(s, top, left, right, c, xor_mode);
    row_span(s, bottom, left, right, c, xor_mode);
    if (xor_mode)
        columns<true>(s, left, right, (int64_t)top + 1, (int64_t)bottom - 1, c);
    else
        columns<false>(s, left, right, (int64_t)top + 1, (int64_t)bottom - 1, c);
    return 0;
}
