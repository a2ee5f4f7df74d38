/* ellipse_far.cpp: the walk of a box whose products need 64 bits and
 * which crosses the screen's edges, so that its far parts cost nothing:
 * each step costs adds and compares, no division, and the steps that only
 * one column and one half of the outline show run through a moving
 * pointer. Also the jump over a long flat run, which the clipped walk
 * takes too. */
#include "ellipse_far.h"

#include <emmintrin.h>

#include "ellipse_steps.h"
#include "row_span.h"

template <bool xor_mode>
__attribute__((noinline)) int64_t flat_jump(const ellipse_walk &e, uint64_t rx, uint64_t ry, int64_t x, int64_t y,
                                            int64_t lo)
{
    quarter<uint64_t> k;
    k.rx = rx;
    k.ry = ry;
    k.rxry = rx * ry;
    k.x = (uint64_t)x;
    k.s = ((uint64_t)y * (uint64_t)y + 1) * rx;
    int64_t end = (int64_t)flat_end(k);
    if (end + 16 > x)
        return 0;
    end = end < lo ? lo : end;
    row_span(e.s, e.cy + y, e.cx + end, e.cx + x, e.c, xor_mode);
    row_span(e.s, e.cy - y, e.cx + end, e.cx + x, e.c, xor_mode);
    row_span(e.s, e.cy + y, e.cx - x, e.cx - end, e.c, xor_mode);
    row_span(e.s, e.cy - y, e.cx - x, e.cx - end, e.c, xor_mode);
    return end;
}

/* first_within: the smallest x >= 0 whose y(x) is at most y. y(x) <= y
 * holds exactly when (rx*ry - q(x)) * ry < (y*y + 1) * rx, that is when
 * q(x) >= K = rx*ry - ((y*y + 1) * rx - 1) div ry, that is when
 * x*x*ry >= K * rx. */
static uint64_t first_within(uint64_t rx, uint64_t ry, uint64_t y)
{
    if (ry == 0 || y >= ry)
        return 0;
    const uint64_t rxry = rx * ry, m = ((y * y + 1) * rx - 1) / ry;
    if (m >= rxry)
        return 0;
    return ceil_sqrt(((rxry - m) * rx + ry - 1) / ry);
}

/* far_view: the screen as the far walk sees it, all in 32 bits. The walk
 * spans fewer steps than the screen has columns, so a column clamped to
 * +-2^30 at its start stays off the screen on the same side; the rows a
 * half can see are distances from cy within 0 ... ry (lo > hi: none), and a
 * row cy +- d on the screen is found exactly in 32-bit wrapping sums. */
struct far_view {
    uint8_t *bits;
    uint32_t w, h, cy;
    int32_t below_lo, below_hi, above_lo, above_hi;
    uint8_t c;
};

static int32_t clamp_column(int64_t col)
{
    const int64_t edge = (int64_t)1 << 30;
    return (int32_t)(col > edge ? edge : col < -edge ? -edge : col);
}

/* run_rows: rows (at least one) of a column from p on, step bytes apart.
 * The steep and the level parts of an outline give runs of one row or two
 * in no regular order, so the second row is written without a branch:
 * when the run has one row, it writes the first row again, with nothing in
 * XOR mode. */
template <bool xor_mode>
static inline __attribute__((always_inline)) void run_rows(uint8_t *p, int32_t step, uint32_t rows, uint8_t c)
{
    const uint32_t more = 0u - (uint32_t)(rows > 1);
    if (xor_mode) {
        p[0] ^= c;
        p[step & (int32_t)more] ^= (uint8_t)(c & more);
    } else {
        p[0] = c;
        p[step & (int32_t)more] = c;
    }
    for (uint32_t j = 2; j < rows; j++) {
        if (xor_mode)
            p[(int32_t)j * step] ^= c;
        else
            p[(int32_t)j * step] = c;
    }
}

/* short_run: rows r0 ... r1 of column col, all on the screen. */
template <bool xor_mode>
static inline __attribute__((always_inline)) void short_run(const far_view &v, int32_t col, int32_t r0, int32_t r1)
{
    uint8_t *p = v.bits + (uint32_t)col + v.w * (v.h - 1 - (uint32_t)r0);
    run_rows<xor_mode>(p, -(int32_t)v.w, (uint32_t)(r1 - r0) + 1, v.c);
}

/* far_runs: a step's rows y0 ... y1 in both halves and both columns (cx + x
 * and cx - x, clamped), each cut to the screen. */
template <bool xor_mode>
static __attribute__((noinline)) void far_runs(const far_view &v, int32_t right, int32_t left, int32_t y0, int32_t y1)
{
    const bool see_right = (uint32_t)right < v.w, see_left = (uint32_t)left < v.w;
    int32_t a = y0 > v.below_lo ? y0 : v.below_lo, b = y1 < v.below_hi ? y1 : v.below_hi;
    if (a <= b) {
        const int32_t r0 = (int32_t)(v.cy + (uint32_t)a), r1 = (int32_t)(v.cy + (uint32_t)b);
        if (see_right)
            short_run<xor_mode>(v, right, r0, r1);
        if (see_left)
            short_run<xor_mode>(v, left, r0, r1);
    }
    a = y0 > v.above_lo ? y0 : v.above_lo;
    b = y1 < v.above_hi ? y1 : v.above_hi;
    if (a <= b) {
        const int32_t r0 = (int32_t)(v.cy - (uint32_t)b), r1 = (int32_t)(v.cy - (uint32_t)a);
        if (see_right)
            short_run<xor_mode>(v, right, r0, r1);
        if (see_left)
            short_run<xor_mode>(v, left, r0, r1);
    }
}

/* The walk of a box whose products need 64 bits, kept as differences:
 * D = (rx*ry - q) * ry - (y*y + 1) * rx, the margin of the rise test, which
 * a step raises by (fq + borrow) * ry, and R = fq * ry, which falls by
 * (gq + borrow) * ry. Every value fits: D lies between -(2y + 1) * rx and
 * 2^63, R below 2 * ry * ry. So a step costs adds, compares and no
 * product, where the quotients would cost calls of the 64-bit division;
 * x and y fit 32 bits, since both radii do. The walk's loop passes these
 * by value only: a value whose address is taken lives in memory, and in
 * 32-bit code every step would then store and reload it. */
struct far_walk {
    uint64_t D, d, R, G;
    uint32_t rx, ry, qr, fr, gr;
    int32_t x, y;
};

static far_walk far_at(uint64_t rx, uint64_t ry, uint64_t x)
{
    const quarter<uint64_t> k = quarter_at<uint64_t>(rx, ry, x);
    far_walk f;
    f.D = (k.rxry - k.q) * ry - k.s;
    f.d = k.d;
    f.R = k.fq * ry;
    f.G = k.gq * ry;
    f.rx = (uint32_t)rx;
    f.ry = (uint32_t)ry;
    f.qr = (uint32_t)k.qr;
    f.fr = (uint32_t)k.fr;
    f.gr = (uint32_t)k.gr;
    f.x = (int32_t)x;
    f.y = (int32_t)k.y;
    return f;
}

/* long_rise: the rest of a rise of more than two rows, from yn: a few more
 * rows one by one, then by a root, the smallest yn whose
 * (yn*yn - y*y) * rx passes D. */
struct rise {
    uint64_t D, d;
    int32_t yn;
};

static __attribute__((noinline)) rise long_rise(uint64_t D, uint64_t d, uint32_t rx, int32_t yn)
{
    const uint64_t rx2 = 2 * (uint64_t)rx;
    for (int n = 0; n < 6 && (int64_t)D >= 0; n++) {
        yn++;
        D -= d;
        d += rx2;
    }
    if ((int64_t)D >= 0) {
        const uint64_t y2 = (uint64_t)yn * (uint64_t)yn;
        const uint64_t root = floor_sqrt(y2 + D / rx) + 1;
        D -= (root * root - y2) * rx;
        d = (2 * root + 1) * rx;
        yn = (int32_t)root;
    }
    return {D, d, yn};
}

/* fast_start: how many steps, from step x on, have one column and only
 * that in sight (0 when none or both are), with the pointer to the step's
 * first pixel, at distance y, and the column's move. */
struct fast_run {
    uint8_t *p;
    int32_t col_step, steps;
};

static __attribute__((noinline)) fast_run fast_start(const far_view &v, int32_t right, int32_t left, int32_t x,
                                                     int32_t y, int32_t last, bool below)
{
    const bool see_right = (uint32_t)right < v.w, see_left = (uint32_t)left < v.w;
    int32_t steps = x - last + 1, other = INT32_MAX;
    if (see_right && !see_left) {
        steps = steps < right + 1 ? steps : right + 1;
        other = left < 0 ? -left : other;
    } else if (see_left && !see_right) {
        steps = steps < (int32_t)v.w - left ? steps : (int32_t)v.w - left;
        other = right >= (int32_t)v.w ? right - (int32_t)v.w + 1 : other;
    } else {
        return {0, 0, 0};
    }
    const uint32_t row = below ? v.cy + (uint32_t)y : v.cy - (uint32_t)y;
    uint8_t *p = v.bits + (uint32_t)(see_right ? right : left) + v.w * (v.h - 1 - row);
    return {p, see_right ? -1 : 1, steps < other ? steps : other};
}

/* visible_half: distances lo ... hi cut to 0 ... ry, as a far_view keeps
 * them. */
static void visible_half(int64_t lo, int64_t hi, int64_t ry, int32_t *vlo, int32_t *vhi)
{
    hi = hi > ry ? ry : hi;
    *vlo = lo <= hi ? (int32_t)lo : INT32_MAX;
    *vhi = lo <= hi ? (int32_t)hi : -1;
}

/* view_for: the call's screen as the far walk of a box of vertical radius
 * ry sees it. */
static far_view view_for(const ellipse_walk &e, uint64_t ry)
{
    const int64_t h = e.s->height;
    far_view v;
    v.bits = e.s->bits;
    v.w = (uint32_t)e.s->width;
    v.h = (uint32_t)h;
    v.cy = (uint32_t)e.cy;
    v.c = e.c;
    visible_half(e.cy < 0 ? -e.cy : 0, h - 1 - e.cy, (int64_t)ry, &v.below_lo, &v.below_hi);
    visible_half(e.cy > h - 1 ? e.cy - (h - 1) : 0, e.cy, (int64_t)ry, &v.above_lo, &v.above_hi);
    return v;
}

/* first_reaching: hi, or the first step below it that reaches distance
 * dlo > 0 when that comes later: the steps up to first_within(dlo) end
 * beyond it, those below first_within(dlo - 1) start at it or beyond. */
static int64_t first_reaching(uint64_t rx, uint64_t ry, int32_t dlo, int64_t hi)
{
    const int64_t a = (int64_t)first_within(rx, ry, (uint64_t)dlo),
                  b = (int64_t)first_within(rx, ry, (uint64_t)dlo - 1) - 1;
    const int64_t first = a > b ? a : b;
    return first < hi ? first : hi;
}

/* far_rise: y' of the step, with D and d moved to it; the rises of one and
 * two are tested side by side, without a branch. */
static inline __attribute__((always_inline)) int32_t far_rise(far_walk &f, uint64_t rx2)
{
    const uint64_t one = ~(uint64_t)((int64_t)f.D >> 63), two = ~(uint64_t)((int64_t)(f.D - f.d) >> 63);
    int32_t yn = f.y - (int32_t)one - (int32_t)two;
    f.D -= (f.d & one) + ((f.d + rx2) & two);
    f.d += (rx2 & one) + (rx2 & two);
    if ((int64_t)f.D >= 0) {
        const rise r = long_rise(f.D, f.d, f.rx, yn);
        f.D = r.D;
        f.d = r.d;
        yn = r.yn;
    }
    return yn;
}

/* far_next: on to step x - 1, whose first point is (x - 1, yn). */
static inline __attribute__((always_inline)) void far_next(far_walk &f, int32_t yn)
{
    const uint32_t borrow = f.qr < f.fr;
    f.qr = f.qr - f.fr + (borrow ? f.rx : 0);
    f.D += f.R + (borrow ? f.ry : 0);
    const uint32_t borrow2 = f.fr < f.gr;
    f.fr = f.fr - f.gr + (borrow2 ? f.rx : 0);
    f.R -= f.G + (borrow2 ? f.ry : 0);
    f.x--;
    f.y = yn;
}

/* The far walk between its out-of-line parts, and what stays fixed. */
struct far_state {
    far_walk f;
    fast_run run;
    int32_t right, left;
    int flat;
    bool done;
};

struct far_fixed {
    const far_view *v;
    uint64_t rx2;
    int32_t row_step, limit, dhi, last;
};

/* sse_rise, sse_next: far_rise and far_next with D, d and R in SSE2
 * registers, where 32-bit code would keep them in memory. U holds d and
 * d + 2rx; the rises of one and two are the signs of D and D - d side by
 * side, and the sign bits come out by a byte mask. */
static inline __attribute__((always_inline)) int32_t sse_rise(__m128i &D, __m128i &U, __m128i rx2, __m128i ones,
                                                              uint32_t rx, int32_t y)
{
    const __m128i X = _mm_unpacklo_epi64(D, _mm_sub_epi64(D, U));
    const __m128i neg = _mm_shuffle_epi32(_mm_srai_epi32(X, 31), _MM_SHUFFLE(3, 3, 1, 1));
    const int signs = _mm_movemask_epi8(neg);
    int32_t yn = y + 2 - (signs & 1) - ((signs >> 8) & 1);
    const __m128i take = _mm_xor_si128(neg, ones);
    const __m128i V = _mm_and_si128(U, take), W = _mm_and_si128(rx2, take);
    D = _mm_sub_epi64(D, _mm_add_epi64(V, _mm_unpackhi_epi64(V, V)));
    U = _mm_add_epi64(U, _mm_add_epi64(W, _mm_shuffle_epi32(W, _MM_SHUFFLE(1, 0, 3, 2))));
    if (!(_mm_movemask_epi8(D) & 0x80)) {
        uint64_t dd, du;
        _mm_storel_epi64((__m128i *)&dd, D);
        _mm_storel_epi64((__m128i *)&du, U);
        const rise r = long_rise(dd, du, rx, yn);
        D = _mm_loadl_epi64((const __m128i *)&r.D);
        const __m128i d0 = _mm_loadl_epi64((const __m128i *)&r.d);
        U = _mm_unpacklo_epi64(d0, _mm_add_epi64(d0, rx2));
        yn = r.yn;
    }
    return yn;
}

static inline __attribute__((always_inline)) void sse_next(__m128i &D, __m128i &R, __m128i G, const far_walk &f,
                                                           uint32_t &qr, uint32_t &fr)
{
    const uint32_t borrow = qr < fr;
    qr = qr - fr + (borrow ? f.rx : 0);
    D = _mm_add_epi64(D, _mm_add_epi64(R, _mm_cvtsi32_si128((int)(borrow ? f.ry : 0))));
    const uint32_t borrow2 = fr < f.gr;
    fr = fr - f.gr + (borrow2 ? f.rx : 0);
    R = _mm_sub_epi64(R, _mm_add_epi64(G, _mm_cvtsi32_si128((int)(borrow2 ? f.ry : 0))));
}

/* fast_steps: the steps with one column and one half in sight, their runs
 * whole on the screen (see walk_far), until the count runs out, a flat run
 * is worth a jump (flat reaches 8) or the walk ends (done). */
template <bool xor_mode> static __attribute__((noinline)) far_state fast_steps(far_state s, const far_fixed &k)
{
    const far_view &v = *k.v;
    far_walk f = s.f;
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i rx2 =
        _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i *)&k.rx2), _mm_loadl_epi64((const __m128i *)&k.rx2));
    const __m128i G = _mm_loadl_epi64((const __m128i *)&f.G);
    __m128i D = _mm_loadl_epi64((const __m128i *)&f.D), R = _mm_loadl_epi64((const __m128i *)&f.R);
    const __m128i d0 = _mm_loadl_epi64((const __m128i *)&f.d);
    __m128i U = _mm_unpacklo_epi64(d0, _mm_add_epi64(d0, rx2)); /* d, d + 2rx */
    uint8_t *p = s.run.p;
    int32_t steps = s.run.steps, right = s.right, left = s.left, x = f.x, y = f.y;
    uint32_t qr = f.qr, fr = f.fr;
    int flat = s.flat;
    bool done = false;
    while (steps > 0) {
        const int32_t yn = sse_rise(D, U, rx2, ones, f.rx, y);
        const int32_t up = yn - y;
        if (yn > k.limit) {
            far_runs<xor_mode>(v, right, left, y, up >= 2 ? yn - 1 : y);
            done = true;
            break;
        }
        run_rows<xor_mode>(p, k.row_step, (uint32_t)(up > 1 ? up : 1), v.c);
        if (x == k.last || yn > k.dhi) {
            done = true;
            break;
        }
        flat = up == 0 ? flat + 1 : 0;
        sse_next(D, R, G, f, qr, fr);
        x--;
        y = yn;
        right--;
        left++;
        if (--steps > 0)
            p += s.run.col_step + up * k.row_step;
        if (flat >= 8)
            break;
    }
    _mm_storel_epi64((__m128i *)&f.D, D);
    _mm_storel_epi64((__m128i *)&f.d, U);
    _mm_storel_epi64((__m128i *)&f.R, R);
    f.qr = qr;
    f.fr = fr;
    f.x = x;
    f.y = y;
    s.f = f;
    s.run.p = p;
    s.run.steps = steps;
    s.right = right;
    s.left = left;
    s.flat = flat;
    s.done = done;
    return s;
}

/* walk_far: long rises are found by a root, long flat runs drawn as row
 * spans. */
template <bool xor_mode> void walk_far(const ellipse_walk &e, uint64_t rx, uint64_t ry, int64_t lo, int64_t hi)
{
    const far_view v = view_for(e, ry);
    const int32_t dlo = v.below_lo < v.above_lo ? v.below_lo : v.above_lo;
    const int32_t dhi = v.below_hi > v.above_hi ? v.below_hi : v.above_hi;
    if (dhi < 0)
        return;
    if (dlo > 0)
        hi = first_reaching(rx, ry, dlo, hi);
    if (hi < lo)
        return;
    far_walk f = far_at(rx, ry, (uint64_t)hi);
    int32_t right = clamp_column(e.cx + f.x), left = clamp_column(e.cx - f.x);
    const uint64_t rx2 = 2 * (uint64_t)f.rx;
    const int32_t last = (int32_t)lo;
    /* With one half and one column in sight, a step's run lies whole on
     * the screen once its first row does and while its last row does not
     * pass the half's end: then the walk draws through a pointer it moves
     * along, for as many steps as the other column stays out of sight. */
    const bool one_half = v.below_lo > v.below_hi || v.above_lo > v.above_hi;
    const bool below_seen = v.below_lo <= v.below_hi;
    const int32_t half_lo = below_seen ? v.below_lo : v.above_lo, half_hi = below_seen ? v.below_hi : v.above_hi;
    const int32_t row_step = below_seen ? -(int32_t)v.w : (int32_t)v.w;
    fast_run run = {0, 0, 0};
    const far_fixed fixed = {&v, rx2, row_step, half_hi + 1, dhi, last};
    int flat = 0;
    for (;;) {
        if (run.steps > 0) {
            far_state s = {f, run, right, left, flat, false};
            s = fast_steps<xor_mode>(s, fixed);
            if (s.done)
                return;
            f = s.f;
            run = s.run;
            right = s.right;
            left = s.left;
            flat = s.flat;
        } else {
            const int32_t yn = far_rise(f, rx2);
            const int32_t up = yn - f.y;
            far_runs<xor_mode>(v, right, left, f.y, up >= 2 ? yn - 1 : f.y);
            if (f.x == last || yn > dhi)
                return;
            flat = up == 0 ? flat + 1 : 0;
            far_next(f, yn);
            right--;
            left++;
            if (one_half && f.y >= half_lo)
                run = fast_start(v, right, left, f.x, f.y, last, below_seen);
        }
        if (flat < 8)
            continue;
        flat = 0;
        const int64_t end = flat_jump<xor_mode>(e, rx, ry, f.x, f.y, lo);
        if (end == 0)
            continue;
        if (end == lo)
            return;
        f = far_at(rx, ry, (uint64_t)(end - 1));
        right = clamp_column(e.cx + f.x);
        left = clamp_column(e.cx - f.x);
        run.steps = 0;
    }
}

template int64_t flat_jump<false>(const ellipse_walk &, uint64_t, uint64_t, int64_t, int64_t, int64_t);
template int64_t flat_jump<true>(const ellipse_walk &, uint64_t, uint64_t, int64_t, int64_t, int64_t);
template void walk_far<false>(const ellipse_walk &, uint64_t, uint64_t, int64_t, int64_t);
template void walk_far<true>(const ellipse_walk &, uint64_t, uint64_t, int64_t, int64_t);
