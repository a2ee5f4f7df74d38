/* line.cpp: the line rasteriser, clipped analytically to the screen.
 *
 * A line from (x0, y0) to (x1, y1) is the major = max(|dx|, |dy|) points
 * i = 0 ... major - 1, stepping i along the major axis and
 * m(i) = floor(i * minor / major) along the other; the end point is never
 * drawn. Since m(i) never decreases, the points on the screen form one
 * interval of i, found exactly with 64-bit arithmetic, so a line costs what
 * it draws however far its ends lie. Differences of coordinates are taken in
 * 64 bits: ends up to 2^32 - 1 apart give exactly the points of the rule in
 * unbounded integers, with no wrap-around. */
#include "line.h"

#include <string.h>

#include "../host/result.h"

/* axis_span: the t >= 0 with 0 <= c0 + sign * t < limit, as [*lo, *hi]. */
static void axis_span(int64_t c0, int sign, int64_t limit, int64_t *lo, int64_t *hi)
{
    if (sign > 0) {
        *lo = -c0;
        *hi = limit - 1 - c0;
    } else {
        *lo = c0 - limit + 1;
        *hi = c0;
    }
    if (*lo < 0)
        *lo = 0;
}

/* run_points: count points from offset o, the major step each time and the
 * minor step whenever the remainder passes major. Every point is on the
 * screen, so nothing is tested per pixel. */
template <bool xor_mode>
static void run_points(uint8_t *bits, uint32_t o, uint32_t count, uint32_t rem, uint32_t minor, uint32_t major,
                       uint32_t major_step, uint32_t minor_step, uint8_t c)
{
    const uint32_t turn = major - minor; /* rem + minor >= major, without overflow */
    for (;;) {
        if (xor_mode)
            bits[o] ^= c;
        else
            bits[o] = c;
        if (--count == 0)
            return;
        o += major_step;
        if (rem >= turn) {
            rem -= turn;
            o += minor_step;
        } else {
            rem += minor;
        }
    }
}

/* run_straight: count points from offset o, one step apart: a row run
 * for step 1, written as a block in set mode. */
static void run_straight(uint8_t *bits, uint32_t o, uint32_t count, uint32_t step, uint8_t c, bool xor_mode)
{
    if (step == 1 && !xor_mode) {
        memset(bits + o, c, count);
        return;
    }
    if (step == 1) {
        for (uint32_t k = 0; k < count; k++)
            bits[o + k] ^= c;
        return;
    }
    if (xor_mode) {
        for (; count > 0; count--, o += step)
            bits[o] ^= c;
        return;
    }
    /* a column: four rows a round, so that the stores need not wait on the
     * loop's own arithmetic */
    uint8_t *p = bits + o;
    const int32_t step1 = (int32_t)step, step2 = 2 * step1, step3 = 3 * step1, step4 = 4 * step1;
    for (; count >= 4; count -= 4, p += step4) {
        p[0] = c;
        p[step1] = c;
        p[step2] = c;
        p[step3] = c;
    }
    for (; count > 0; count--, p += step1)
        *p = c;
}

/* run_any: the points of run_points, straight lines by run_straight. A
 * left-going row run is the same pixels from its other end. */
static void run_any(uint8_t *bits, uint32_t o, uint32_t count, uint32_t rem, uint32_t minor, uint32_t major,
                    uint32_t major_step, uint32_t minor_step, uint8_t c, bool xor_mode)
{
    if (minor == 0) {
        if (major_step == (uint32_t)-1) {
            o -= count - 1;
            major_step = 1;
        }
        run_straight(bits, o, count, major_step, c, xor_mode);
    } else if (xor_mode) {
        run_points<true>(bits, o, count, rem, minor, major, major_step, minor_step, c);
    } else {
        run_points<false>(bits, o, count, rem, minor, major, major_step, minor_step, c);
    }
}

/* draw_whole: all major points of a line from (x0, y0), every one on the
 * screen. */
static void draw_whole(const screen_rec *s, int32_t x0, int32_t y0, int sx, int sy, uint32_t major, uint32_t minor,
                       bool x_major, uint8_t c, bool xor_mode)
{
    const uint32_t xstep = (uint32_t)sx, ystep = (uint32_t)(-(int64_t)sy * s->width);
    run_any(s->bits, pixel_offset(s->width, s->height, x0, y0), major, 0, minor, major, x_major ? xstep : ystep,
            x_major ? ystep : xstep, c, xor_mode);
}

/* draw_line: the major points from (x0, y0) towards (x1, y1) that lie on the
 * screen, each once; set mode for a colour >= 0, XOR with its low byte
 * otherwise. Returns 0. */
int32_t draw_line(const screen_rec *s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour)
{
    const int64_t w = s->width, h = s->height;
    int64_t dx = (int64_t)x1 - x0, dy = (int64_t)y1 - y0;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    dx = dx < 0 ? -dx : dx;
    dy = dy < 0 ? -dy : dy;
    const bool x_major = dx >= dy;
    const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
    if (major == 0 || w <= 0 || h <= 0)
        return 0;

    const uint8_t c = (uint8_t)colour;
    if (on_screen(s->width, s->height, x0, y0) && on_screen(s->width, s->height, x1, y1)) {
        /* both ends on the screen, so every point is: nothing to clip */
        draw_whole(s, x0, y0, sx, sy, (uint32_t)major, (uint32_t)minor, x_major, c, colour < 0);
        return 0;
    }

    /* i on the screen along the major axis, m along the minor one */
    int64_t ilo, ihi, mlo, mhi;
    if (x_major) {
        axis_span(x0, sx, w, &ilo, &ihi);
        axis_span(y0, sy, h, &mlo, &mhi);
    } else {
        axis_span(y0, sy, h, &ilo, &ihi);
        axis_span(x0, sx, w, &mlo, &mhi);
    }
    if (ihi > major - 1)
        ihi = major - 1;
    if (mhi > minor)
        mhi = minor;
    if (mlo > mhi)
        return 0;
    if (minor > 0) {
        /* m(i) >= mlo from i = ceil(mlo * major / minor); m(i) <= mhi up to
         * i = floor(((mhi + 1) * major - 1) / minor). Both products stay
         * below 2^64. */
        const uint64_t umaj = (uint64_t)major, umin = (uint64_t)minor;
        const uint64_t first = ((uint64_t)mlo * umaj + umin - 1) / umin;
        const uint64_t last = ((uint64_t)(mhi + 1) * umaj - 1) / umin;
        if ((int64_t)first > ilo)
            ilo = (int64_t)first;
        if ((int64_t)last < ihi)
            ihi = (int64_t)last;
    }
    if (ilo > ihi)
        return 0;

    const uint64_t q = (uint64_t)ilo * (uint64_t)minor;
    const int64_t m = minor > 0 ? (int64_t)(q / (uint64_t)major) : 0;
    const uint32_t rem = minor > 0 ? (uint32_t)(q % (uint64_t)major) : 0;
    const int64_t px = x0 + (x_major ? sx * ilo : sx * m), py = y0 + (x_major ? sy * m : sy * ilo);
    const uint32_t o = pixel_offset(s->width, s->height, (int32_t)px, (int32_t)py);
    /* a step down the picture is a step back one row in memory */
    const uint32_t xstep = (uint32_t)sx, ystep = (uint32_t)(-(int64_t)sy * w);
    const uint32_t count = (uint32_t)(ihi - ilo + 1);
    const uint32_t major_step = x_major ? xstep : ystep, minor_step = x_major ? ystep : xstep;
    run_any(s->bits, o, count, rem, (uint32_t)minor, (uint32_t)major, major_step, minor_step, c, colour < 0);
    return 0;
}

/* line8: a line from the current position to (x, y), without its end. */
int32_t line8(const screen_rec *s, int32_t x, int32_t y, int32_t colour)
{
    return draw_line(s, s->pos_x, s->pos_y, x, y, colour);
}
