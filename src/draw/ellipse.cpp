/* ellipse.cpp: the outline of the ellipse inscribed in the box between the
 * current position and a corner: the walk of a box wholly on the screen,
 * the clipped walk, and the one place that chooses a box's walk.
 *
 * The quarter walk (ellipse_steps.h) is mirrored four ways. Each step
 * draws four segments, which cover their starting column only: rows y up
 * to y' - 1 (row y alone when y' <= y + 1), upwards and downwards on both
 * sides. So only the steps whose columns cx + x or cx - x lie on the
 * screen, and of those only the ones that reach a row of the screen, are
 * walked, and a box of any size costs what is visible. When either product
 * reaches 2^63 (a circle of radius 2^21 or more) the box is refused like a
 * narrow one: error 3, nothing drawn. */
#include "ellipse.h"

#include "../base/result.h"
#include "box.h"
#include "ellipse_far.h"
#include "ellipse_steps.h"

/* cut_rows: rows r0 ... r1 cut to the screen's h rows; false when none is
 * left. */
static inline bool cut_rows(int64_t r0, int64_t r1, int32_t h, int32_t *c0, int32_t *c1)
{
    r0 = r0 < 0 ? 0 : r0;
    r1 = r1 >= h ? h - 1 : r1;
    *c0 = (int32_t)r0;
    *c1 = (int32_t)r1;
    return r0 <= r1;
}

/* column_rows: rows r0 ... r1 of column col, all on the screen. */
template <bool xor_mode>
static inline __attribute__((always_inline)) void column_rows(const screen_rec *s, int32_t col, int32_t r0, int32_t r1,
                                                              uint8_t c)
{
    uint8_t *p = s->bits + pixel_offset(s->width, s->height, col, r0);
    const uint32_t w = (uint32_t)s->width;
    for (int32_t n = r1 - r0; n >= 0; n--, p -= w) {
        if (xor_mode)
            *p ^= c;
        else
            *p = c;
    }
}

/* divider: exact 32-bit division by a fixed d. It multiplies by
 * m = floor(2^32 / d), which gives the quotient or one less (n * m / 2^32
 * lies within n / 2^32 < 1 below n / d), and the remainder tells which. */
struct divider {
    uint32_t d;
    uint64_t m;
    explicit divider(uint32_t d_) : d(d_), m((1ull << 32) / d_) {}
    uint32_t div(uint32_t n) const
    {
        uint32_t q = (uint32_t)(((uint64_t)n * m) >> 32);
        if (n - q * d >= d)
            q++;
        return q;
    }
};

/* walk_steps: the steps x = hi down to lo (1 <= lo <= hi <= rx), each run
 * cut to the screen. After a few steps that do not rise, the rest of such a
 * flat run is found at once and drawn as four row spans, so the flat top of
 * a huge ellipse costs its visible pixels, not a walk per column. */
template <typename U, bool xor_mode> static void walk_steps(const ellipse_walk &e, U rx, U ry, U lo, U hi)
{
    quarter<U> k = quarter_at<U>(rx, ry, hi);
    const int32_t w = e.s->width, h = e.s->height;
    int flat = 0;
    for (;;) {
        const U yn = quarter_rise(k);
        const int64_t y0 = (int64_t)k.y, y1 = (int64_t)(yn - k.y >= 2 ? yn - 1 : k.y);
        const int64_t right = e.cx + (int64_t)k.x, left = e.cx - (int64_t)k.x;
        const bool see_right = right >= 0 && right < w, see_left = left >= 0 && left < w;
        int32_t r0, r1;
        if (cut_rows(e.cy + y0, e.cy + y1, h, &r0, &r1)) {
            if (see_right)
                column_rows<xor_mode>(e.s, (int32_t)right, r0, r1, e.c);
            if (see_left)
                column_rows<xor_mode>(e.s, (int32_t)left, r0, r1, e.c);
        }
        if (cut_rows(e.cy - y1, e.cy - y0, h, &r0, &r1)) {
            if (see_right)
                column_rows<xor_mode>(e.s, (int32_t)right, r0, r1, e.c);
            if (see_left)
                column_rows<xor_mode>(e.s, (int32_t)left, r0, r1, e.c);
        }
        if (k.x == lo)
            return;
        flat = yn == k.y ? flat + 1 : 0;
        quarter_next(k, yn);
        if (flat < 8)
            continue;
        flat = 0;
        const int64_t end = flat_jump<xor_mode>(e, rx, ry, (int64_t)k.x, (int64_t)k.y, (int64_t)lo);
        if (end == 0)
            continue;
        if (end == (int64_t)lo)
            return;
        k = quarter_at<U>(rx, ry, (U)(end - 1));
    }
}

/* walk_whole: all the steps of a box wholly on the screen. The four
 * segments of a step are column runs of the same length, so one loop writes
 * all four, row by row outwards from the centre row: a step costs one loop,
 * whose exit is the only branch that depends on the shape. */
template <typename U, bool xor_mode> static void walk_whole(uint8_t *centre, int32_t w, uint8_t c, U rx, U ry)
{
    quarter<U> k = quarter_start<U>(rx, ry);
    /* the centre column in the rows cy + y (below) and cy - y (above) */
    uint8_t *below = centre, *above = centre;
    for (;;) {
        const U yn = quarter_rise(k);
        const uint32_t rise = (uint32_t)(yn - k.y), n = rise > 1 ? rise : 1;
        const int32_t dx = (int32_t)k.x;
        uint8_t *b = below, *a = above;
        for (uint32_t j = 0; j < n; j++, b -= w, a += w) {
            if (xor_mode) {
                b[dx] ^= c;
                a[dx] ^= c;
                b[-dx] ^= c;
                a[-dx] ^= c;
            } else {
                b[dx] = c;
                a[dx] = c;
                b[-dx] = c;
                a[-dx] = c;
            }
        }
        if (k.x == 1)
            return;
        below -= (int32_t)rise * w;
        above += (int32_t)rise * w;
        quarter_next(k, yn);
    }
}

/* step_y: y of the outline at column x, the smallest whose square reaches
 * T(x); it never grows with x. */
static uint32_t step_y(const divider &by_rx, uint32_t rx, uint32_t ry, uint32_t x)
{
    return (uint32_t)ceil_sqrt(by_rx.div((rx * ry - by_rx.div(x * x * ry)) * ry));
}

/* rows_seen: narrows the steps lo ... hi to those that draw a row at a
 * distance from cy in [dlo, dhi]; false when none does. Step x draws the
 * distances y(x) ... max(y(x), y(x - 1) - 1), both ends never growing with
 * x, so those steps are one interval of x, found by halving. */
static bool rows_seen(uint32_t rx, uint32_t ry, int64_t dlo, int64_t dhi, int64_t *lo, int64_t *hi)
{
    const divider by_rx(rx);
    auto top = [&](int64_t x) { return (int64_t)step_y(by_rx, rx, ry, (uint32_t)x); };
    auto bottom = [&](int64_t x) {
        const int64_t y = top(x), yp = top(x - 1) - 1;
        return y > yp ? y : yp;
    };
    if (top(*hi) > dhi || bottom(*lo) < dlo)
        return false;
    int64_t a = *lo, b = *hi; /* the first x with top(x) <= dhi */
    while (a < b) {
        const int64_t m = a + (b - a) / 2;
        if (top(m) <= dhi)
            b = m;
        else
            a = m + 1;
    }
    int64_t c = *lo, d = *hi; /* the last x with bottom(x) >= dlo */
    while (c < d) {
        const int64_t m = c + (d - c + 1) / 2;
        if (bottom(m) >= dlo)
            c = m;
        else
            d = m - 1;
    }
    *lo = a;
    *hi = c;
    return a <= c;
}

/* rows_in_sight: narrows the steps lo ... hi of a box whose products stay
 * below 2^32 to those that reach a row of the screen; false when none does. */
static bool rows_in_sight(const ellipse_walk &e, int64_t rx, int64_t ry, int64_t *lo, int64_t *hi)
{
    /* distances from cy of the screen rows below cy and above it */
    const int64_t h = e.s->height;
    int64_t dlo = INT64_MAX, dhi = -1;
    const int64_t below_lo = e.cy < 0 ? -e.cy : 0, below_hi = h - 1 - e.cy;
    const int64_t above_lo = e.cy > h - 1 ? e.cy - (h - 1) : 0, above_hi = e.cy;
    if (below_lo <= below_hi) {
        dlo = below_lo;
        dhi = below_hi;
    }
    if (above_lo <= above_hi) {
        dlo = above_lo < dlo ? above_lo : dlo;
        dhi = above_hi > dhi ? above_hi : dhi;
    }
    return dhi >= 0 && rows_seen((uint32_t)rx, (uint32_t)ry, dlo, dhi, lo, hi);
}

/* The walks of a box, by the width of their arithmetic. */
enum walk_kind { whole_32, whole_64, clipped_32, clipped_64, far_64 };

/* walk_for: the one table from a box and the screen to its walk, by how far
 * the larger of the products rx*rx*ry and rx*ry*ry reaches and whether the
 * box crosses an edge of the screen:
 *
 *     products below   box on the screen   box crossing an edge
 *     2^31             whole_32            clipped_32
 *     2^32             whole_64            clipped_64
 *     2^63             whole_64            far_64
 *
 * The walks without divisions need the bit of headroom below 2^31; the
 * clipped walk's search for its visible steps divides in 32 bits. The
 * common box, both radii at most 1290 (so that both products stay below
 * 2^31) and wholly on the screen, takes the first row before any product
 * is formed (small_on_screen). */
static walk_kind walk_for(bool clip, int64_t rxrxry, int64_t rxryry)
{
    const int64_t most = rxrxry > rxryry ? rxrxry : rxryry;
    if (most < ((int64_t)1 << 31))
        return clip ? clipped_32 : whole_32;
    if (!clip)
        return whole_64;
    return most < ((int64_t)1 << 32) ? clipped_64 : far_64;
}

/* draw_walk: the steps lo ... hi of the box around (cx, cy), by the walk
 * the table gave it. */
template <bool xor_mode>
static void draw_walk(walk_kind kind, const screen_rec *s, int64_t cx, int64_t cy, uint8_t c, int64_t rx, int64_t ry,
                      int64_t lo, int64_t hi)
{
    const ellipse_walk e = {s, cx, cy, c};
    switch (kind) {
    case whole_32:
    case whole_64: {
        uint8_t *centre = s->bits + pixel_offset(s->width, s->height, (int32_t)cx, (int32_t)cy);
        if (kind == whole_32)
            walk_whole<uint32_t, xor_mode>(centre, s->width, c, (uint32_t)rx, (uint32_t)ry);
        else
            walk_whole<uint64_t, xor_mode>(centre, s->width, c, (uint64_t)rx, (uint64_t)ry);
        return;
    }
    case clipped_32:
        if (rows_in_sight(e, rx, ry, &lo, &hi))
            walk_steps<uint32_t, xor_mode>(e, (uint32_t)rx, (uint32_t)ry, (uint32_t)lo, (uint32_t)hi);
        return;
    case clipped_64:
        if (rows_in_sight(e, rx, ry, &lo, &hi))
            walk_steps<uint64_t, xor_mode>(e, (uint64_t)rx, (uint64_t)ry, (uint64_t)lo, (uint64_t)hi);
        return;
    case far_64: walk_far<xor_mode>(e, (uint64_t)rx, (uint64_t)ry, lo, hi); return;
    }
}

/* small_on_screen: the common box, both radii at most 1290 and the whole
 * box on the screen, the table's first row in 32-bit arithmetic from start
 * to end; false for any other box. */
static bool small_on_screen(const screen_rec *s, const box &b, int32_t colour)
{
    if (b.left < 0 || b.top < 0 || b.right >= s->width || b.bottom >= s->height)
        return false;
    const int32_t rx = (b.right - b.left) / 2, ry = (b.bottom - b.top) / 2;
    if (rx == 0 || rx > 1290 || ry > 1290)
        return false;
    const int32_t w = s->width, cx = b.left + rx, cy = b.top + ry;
    const uint8_t c = (uint8_t)colour;
    uint8_t *centre = s->bits + pixel_offset(w, s->height, cx, cy);
    centre[-ry * w] = c; /* cy + ry, a row lower on the screen, lies lower in memory */
    centre[ry * w] = c;
    if (colour < 0)
        walk_whole<uint32_t, true>(centre, w, c, (uint32_t)rx, (uint32_t)ry);
    else
        walk_whole<uint32_t, false>(centre, w, c, (uint32_t)rx, (uint32_t)ry);
    return true;
}

/* circle8: the ellipse outline; 3 when the box is under 2 pixels wide or too
 * large for 64-bit products. The two ends of the vertical axis are stored,
 * in XOR mode too; every other pixel follows the colour's mode. */
int32_t circle8(const screen_rec *s, int32_t x, int32_t y, int32_t colour)
{
    const box b = box_to(s, x, y);
    if (small_on_screen(s, b, colour))
        return 0;
    const int64_t rx = ((int64_t)b.right - b.left) / 2, ry = ((int64_t)b.bottom - b.top) / 2;
    if (rx == 0)
        return report(QV_CIRCLE8_REFUSED);
    const int64_t rxry = rx * ry; /* below 2^62 */
    int64_t rxrxry, rxryry;       /* below 2^63, tested without a division */
    if (__builtin_mul_overflow(rxry, rx, &rxrxry) || __builtin_mul_overflow(rxry, ry, &rxryry))
        return report(QV_CIRCLE8_REFUSED);
    /* the centre in plain locals: a record of 64-bit fields built here and
     * read back would be stored in halves and loaded whole, which stalls */
    const int64_t cx = b.left + rx, cy = b.top + ry;
    const uint8_t c = (uint8_t)colour;
    const int64_t w = s->width, h = s->height;

    if (cx >= 0 && cx < w) {
        if (cy + ry >= 0 && cy + ry < h)
            s->bits[pixel_offset(s->width, s->height, (int32_t)cx, (int32_t)(cy + ry))] = c;
        if (cy - ry >= 0 && cy - ry < h)
            s->bits[pixel_offset(s->width, s->height, (int32_t)cx, (int32_t)(cy - ry))] = c;
    }

    /* the steps whose column cx + x or cx - x is on the screen: x from the
     * nearer screen edge's distance from cx to the farther one's */
    const int64_t lo = cx >= w ? cx - (w - 1) : cx < 0 ? -cx : 1;
    int64_t hi = cx > w - 1 - cx ? cx : w - 1 - cx;
    hi = hi > rx ? rx : hi;
    if (lo > hi)
        return 0;
    /* every column run lies within the box's columns cx - rx ... cx + rx
     * and rows cy - ry ... cy + ry */
    const bool clip = cx - rx < 0 || cx + rx >= w || cy - ry < 0 || cy + ry >= h;
    const walk_kind kind = walk_for(clip, rxrxry, rxryry);
    if (colour < 0)
        draw_walk<true>(kind, s, cx, cy, c, rx, ry, lo, hi);
    else
        draw_walk<false>(kind, s, cx, cy, c, rx, ry, lo, hi);
    return 0;
}
