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

#include <emmintrin.h>
#include <string.h>

#include "../base/result.h"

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

/* fill_run: k >= 1 bytes at p set to c (v holds c in every byte), with
 * stores of exactly the run: the tail store overlaps the one before it
 * rather than passing the run's end. */
static inline void fill_run(uint8_t *p, uint32_t k, __m128i v, uint32_t c4, uint8_t c)
{
    if (k >= 16) {
        uint8_t *const tail = p + k - 16;
        for (; p < tail; p += 16)
            _mm_storeu_si128((__m128i *)p, v);
        _mm_storeu_si128((__m128i *)tail, v);
    } else if (k >= 8) {
        _mm_storel_epi64((__m128i *)p, v);
        _mm_storel_epi64((__m128i *)(p + k - 8), v);
    } else if (k >= 4) {
        memcpy(p, &c4, 4);
        memcpy(p + k - 4, &c4, 4);
    } else {
        p[0] = c;
        p[k / 2] = c;
        p[k - 1] = c;
    }
}

/* xor_run: k >= 1 bytes at p XORed with c, each exactly once, so the
 * pieces must not overlap. */
static inline void xor_run(uint8_t *p, uint32_t k, __m128i v, uint32_t c4, uint8_t c)
{
    for (; k >= 16; k -= 16, p += 16)
        _mm_storeu_si128((__m128i *)p, _mm_xor_si128(_mm_loadu_si128((const __m128i *)p), v));
    if (k & 8) {
        _mm_storel_epi64((__m128i *)p, _mm_xor_si128(_mm_loadl_epi64((const __m128i *)p), v));
        p += 8;
    }
    if (k & 4) {
        uint32_t t;
        memcpy(&t, p, 4);
        t ^= c4;
        memcpy(p, &t, 4);
        p += 4;
    }
    if (k & 2) {
        uint16_t t;
        memcpy(&t, p, 2);
        t = (uint16_t)(t ^ c4);
        memcpy(p, &t, 2);
        p += 2;
    }
    if (k & 1)
        *p ^= c;
}

/* fill_pair: k bytes at p, width <= k <= 2 * width, set by two stores of
 * width bytes, the second ending at the run's end. */
template <int width> static inline void fill_pair(uint8_t *p, uint32_t k, __m128i v, uint32_t c4)
{
    if constexpr (width == 16) {
        _mm_storeu_si128((__m128i *)p, v);
        _mm_storeu_si128((__m128i *)(p + k - 16), v);
    } else if constexpr (width == 8) {
        _mm_storel_epi64((__m128i *)p, v);
        _mm_storel_epi64((__m128i *)(p + k - 8), v);
    } else {
        memcpy(p, &c4, width);
        memcpy(p + k - width, &c4, width);
    }
}

/* slice_walk: the runs of run_slices after the first, given the state after
 * it. In set mode, while a whole run of q or q + 1 points remains, each run
 * is two stores of one width, chosen once per line (width 0: any length);
 * the last run may be cut short by count. */
template <bool xor_mode, bool leftward, int width>
static void slice_walk(uint8_t *p, uint32_t count, uint32_t rem, uint32_t minor, uint32_t q, uint32_t r,
                       uint32_t minor_step, __m128i v, uint32_t c4, uint8_t c)
{
    if constexpr (width != 0) {
        while (count > q + 1) {
            const uint32_t k = q + (rem < r);
            rem = rem < r ? rem + minor - r : rem - r;
            fill_pair<width>(leftward ? p - (k - 1) : p, k, v, c4);
            count -= k;
            p = (leftward ? p - k : p + k) + (int32_t)minor_step;
        }
    }
    for (;;) {
        const uint32_t k = q + (rem < r);
        rem = rem < r ? rem + minor - r : rem - r;
        const uint32_t n = k < count ? k : count;
        uint8_t *const first = leftward ? p - (n - 1) : p;
        if (xor_mode)
            xor_run(first, n, v, c4, c);
        else
            fill_run(first, n, v, c4, c);
        if (count <= k)
            return;
        count -= k;
        p = (leftward ? p - k : p + k) + (int32_t)minor_step;
    }
}

/* run_slices: the points of run_points when the major step is one byte
 * either way. The points sharing a minor coordinate are then runs of
 * adjacent bytes, q = major / minor or q + 1 long: after a run, rem < minor,
 * and the next run has q + 1 points exactly when rem < major % minor. So the
 * work is per run, not per point. */
template <bool xor_mode, bool leftward>
static void run_slices(uint8_t *bits, uint32_t o, uint32_t count, uint32_t rem, uint32_t minor, uint32_t major,
                       uint32_t minor_step, uint8_t c)
{
    const uint32_t q = major / minor, r = major % minor;
    const uint32_t c4 = 0x01010101u * c;
    const __m128i v = _mm_set1_epi8((char)c);
    /* a clipped line may start anywhere in its first run */
    const uint32_t k = rem < minor ? q + (rem < r) : (major - 1 - rem) / minor + 1;
    rem = rem + k * minor - major; /* below minor; the wrap-around cancels */
    uint8_t *p = bits + o;
    const uint32_t n = k < count ? k : count;
    if (xor_mode)
        xor_run(leftward ? p - (n - 1) : p, n, v, c4, c);
    else
        fill_run(leftward ? p - (n - 1) : p, n, v, c4, c);
    if (count <= k)
        return;
    count -= k;
    p = (leftward ? p - k : p + k) + (int32_t)minor_step;
    /* the whole runs are q or q + 1 long: a width w with w <= q, q + 1 <= 2w */
    if (xor_mode || q >= 32)
        slice_walk<xor_mode, leftward, 0>(p, count, rem, minor, q, r, minor_step, v, c4, c);
    else if (q >= 16)
        slice_walk<xor_mode, leftward, 16>(p, count, rem, minor, q, r, minor_step, v, c4, c);
    else if (q >= 8)
        slice_walk<xor_mode, leftward, 8>(p, count, rem, minor, q, r, minor_step, v, c4, c);
    else if (q >= 4)
        slice_walk<xor_mode, leftward, 4>(p, count, rem, minor, q, r, minor_step, v, c4, c);
    else
        slice_walk<xor_mode, leftward, 2>(p, count, rem, minor, q, r, minor_step, v, c4, c);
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

/* run_any: the points of run_points, straight lines by run_straight and
 * shallow ones by run_slices. A left-going row run is the same pixels from
 * its other end. */
static void run_any(uint8_t *bits, uint32_t o, uint32_t count, uint32_t rem, uint32_t minor, uint32_t major,
                    uint32_t major_step, uint32_t minor_step, uint8_t c, bool xor_mode)
{
    if (minor == 0) {
        if (major_step == (uint32_t)-1) {
            o -= count - 1;
            major_step = 1;
        }
        run_straight(bits, o, count, major_step, c, xor_mode);
    } else if ((major_step == 1 || major_step == (uint32_t)-1) && major - minor > minor) {
        const bool left = major_step != 1;
        if (xor_mode)
            (left ? run_slices<true, true> : run_slices<true, false>)(bits, o, count, rem, minor, major, minor_step, c);
        else
            (left ? run_slices<false, true> : run_slices<false, false>)(bits, o, count, rem, minor, major, minor_step,
                                                                        c);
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
