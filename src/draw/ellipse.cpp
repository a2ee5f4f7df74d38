/* ellipse.cpp: the outline of the ellipse inscribed in the box between the
 * current position and a corner.
 *
 * The outline is a quarter walk of rx column steps from (rx, 0) to (0, ry),
 * mirrored four ways. Step x (x = rx ... 1) goes to column x' = x - 1 with
 *     T(x') = ((rx*ry - (x'*x'*ry) div rx) * ry) div rx
 * and y' the smallest integer not below y whose square reaches T(x'). T never
 * grows with x', so y' is simply the smallest integer whose square reaches
 * T(x'): any step can be started on its own. Each step draws four segments,
 * which cover their starting column only: rows y up to y' - 1 (row y alone
 * when y' <= y + 1), upwards and downwards on both sides. So only the steps
 * whose columns cx + x or cx - x lie on the screen, and of those only the
 * ones that reach a row of the screen, are walked, and a box of any size
 * costs what is visible.
 *
 * Exact integers throughout: 32-bit while rx*rx*ry and rx*ry*ry stay below
 * 2^31 (2^32 for the search of the visible steps), 64-bit beyond. When
 * either product reaches 2^63 (a circle of radius 2^21 or more) the box is
 * refused like a narrow one: error 3, nothing drawn. */
#include "ellipse.h"

#include <emmintrin.h>

#include "../base/result.h"
#include "row_span.h"

/* floor_sqrt: the largest r with r * r <= n. A first guess of the right
 * size from the bit length of n, then Newton steps, which from above never
 * fall below the root and stop when they no longer shrink. */
static uint64_t floor_sqrt(uint64_t n)
{
    if (n < 2)
        return n;
    const int bits = 64 - __builtin_clzll(n);
    uint64_t r = 1ull << ((bits + 1) / 2); /* above the root */
    for (;;) {
        const uint64_t next = (r + n / r) / 2;
        if (next >= r)
            return r;
        r = next;
    }
}

/* ceil_sqrt: the smallest r with r * r >= n. */
static uint64_t ceil_sqrt(uint64_t n)
{
    const uint64_t r = floor_sqrt(n);
    return r * r == n ? r : r + 1;
}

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

/* One call's screen, centre and colour byte. */
struct ellipse_walk {
    const screen_rec *s;
    int64_t cx, cy;
    uint8_t c;
};

/* The quarter walk without a division in its steps.
 *
 * With q = (x'*x'*ry) div rx and N = (rx*ry - q) * ry, T = N div rx, and
 * y'*y' < T holds exactly when (y'*y' + 1) * rx <= N. So the walk keeps
 * s = (y*y + 1) * rx, which rises by (2y + 1) * rx with y, and q with its
 * remainder, which fall by the quotient and remainder of (2x' - 1) * ry as
 * x' falls, those in turn by the quotient and remainder of 2 * ry: each a
 * subtraction with one borrow. Every value stays below
 * max(rx*rx*ry, rx*ry*ry) + (2*ry + 3) * rx, so U = uint32_t serves while
 * both products stay below 2^31. */
template <typename U> struct quarter {
    U rx, ry, rxry;
    U x, y;     /* the step's first point */
    U s, d;     /* (y*y + 1) * rx and (2y + 1) * rx */
    U q, qr;    /* quotient and remainder of x'*x'*ry by rx, x' = x - 1 */
    U fq, fr;   /* the same of (2x' - 1) * ry, what q falls by next */
    U gq, gr;   /* the same of 2 * ry, what the fall falls by */
};

/* quarter_at: the walk at step x (1 <= x <= rx), by divisions. */
template <typename U> static quarter<U> quarter_at(U rx, U ry, U x)
{
    quarter<U> k;
    k.rx = rx;
    k.ry = ry;
    k.rxry = rx * ry;
    k.x = x;
    k.y = (U)ceil_sqrt((k.rxry - x * x * ry / rx) * ry / rx);
    k.s = (k.y * k.y + 1) * rx;
    k.d = (2 * k.y + 1) * rx;
    const U xn = x - 1, fall = xn > 0 ? (2 * xn - 1) * ry : 0;
    k.q = xn * xn * ry / rx;
    k.qr = xn * xn * ry % rx;
    k.fq = fall / rx;
    k.fr = fall % rx;
    k.gq = 2 * ry / rx;
    k.gr = 2 * ry % rx;
    return k;
}

/* quarter_start: the walk at its first step, x = rx, y = 0, x' = rx - 1,
 * where every quotient follows from the one of ry = a * rx + b:
 * q = rx*ry - 2*ry + a with remainder b; the fall
 * (2*rx - 3) * ry = 2*rx*ry - 3*a*rx - 3*b; 2 * ry = 2*a*rx + 2*b. */
template <typename U> static quarter<U> quarter_start(U rx, U ry)
{
    quarter<U> k;
    const U a = ry / rx, b = ry % rx;
    k.rx = rx;
    k.ry = ry;
    k.rxry = rx * ry;
    k.x = rx;
    k.y = 0;
    k.s = rx;
    k.d = rx;
    k.q = k.rxry - 2 * ry + a;
    k.qr = b;
    const U k3 = (U)(3 * b >= rx) + (U)(3 * b >= 2 * rx), m3 = 3 * b - k3 * rx;
    k.fq = rx > 1 ? 2 * ry - 3 * a - k3 - (U)(m3 != 0) : 0;
    k.fr = rx > 1 && m3 != 0 ? rx - m3 : 0;
    const U j2 = 2 * b >= rx;
    k.gq = 2 * a + j2;
    k.gr = 2 * b - j2 * rx;
    return k;
}

/* quarter_rise: y', the smallest y' >= y with y'*y' >= T(x - 1), with s and
 * d moved to it. Rises of none or one, the flat part, take no branch; a
 * long rise is found by a root. */
template <typename U> static inline U quarter_rise(quarter<U> &k)
{
    const U reach = (k.rxry - k.q) * k.ry;
    U yn = k.y;
    for (int n = 0; n < 2; n++) {
        const U more = (U)0 - (U)(k.s <= reach);
        yn -= more;
        k.s += k.d & more;
        k.d += (2 * k.rx) & more;
    }
    for (int n = 0; n < 6 && k.s <= reach; n++) {
        yn++;
        k.s += k.d;
        k.d += 2 * k.rx;
    }
    if (k.s <= reach) {
        yn = (U)ceil_sqrt(reach / k.rx);
        k.s = (yn * yn + 1) * k.rx;
        k.d = (2 * yn + 1) * k.rx;
    }
    return yn;
}

/* quarter_next: on to step x - 1, whose first point is (x - 1, yn). */
template <typename U> static inline void quarter_next(quarter<U> &k, U yn)
{
    const U borrow = k.qr < k.fr;
    k.qr = k.qr - k.fr + (borrow ? k.rx : 0);
    k.q = k.q - k.fq - borrow;
    const U borrow2 = k.fr < k.gr;
    k.fr = k.fr - k.gr + (borrow2 ? k.rx : 0);
    k.fq = k.fq - k.gq - borrow2;
    k.x--;
    k.y = yn;
}

/* flat_end: the last step, going down from step k.x, of the flat run that
 * starts there: the steps whose y' equals y, each drawing the single pixels
 * of row y. Step x' + 1 rises exactly when N(x') >= s, that is when
 * q(x') <= K = rx*ry - ceil(s / ry), that is when x'*x'*ry < (K + 1) * rx;
 * so the first x' that rises is the floor root of ((K + 1) * rx - 1) div ry,
 * and the run ends one step above it (at step 1 when no x' rises). Returns
 * k.x + 1 when step k.x itself rises. */
template <typename U> static U flat_end(const quarter<U> &k)
{
    if (k.ry == 0)
        return 1;
    const U need = (k.s + k.ry - 1) / k.ry;
    if (need > k.rxry)
        return 1;
    const U k1 = k.rxry - need + 1;
    const U first = (U)floor_sqrt((k1 * k.rx - 1) / k.ry);
    return first + 2 > k.x + 1 ? k.x + 1 : first + 2;
}

/* flat_jump: after a few steps that did not rise, the rest of the flat run
 * from step x at distance y, drawn as four row spans. Returns the run's
 * last step (never below lo), or 0 when the run is too short to be worth
 * it and nothing was drawn. */
template <bool xor_mode>
static __attribute__((noinline)) int64_t flat_jump(const ellipse_walk &e, uint64_t rx, uint64_t ry, int64_t x,
                                                   int64_t y, int64_t lo)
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

/* walk_steps: the steps x = hi down to lo (1 <= lo <= hi <= rx), each run
 * cut to the screen. After a few steps that do not rise, the rest of such a
 * flat run is found at once and drawn as four row spans, so the flat top of
 * a huge ellipse costs its visible pixels, not a walk per column. */
template <typename U, bool xor_mode>
static void walk_steps(const ellipse_walk &e, U rx, U ry, U lo, U hi)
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

/* short_run: rows r0 ... r1 of column col, all on the screen. The steep
 * and the level parts of an outline give runs of one row or two in no
 * regular order, so the second row is written without a branch: when the
 * run has one row, it writes the first row again, with nothing in XOR mode. */
template <bool xor_mode>
static inline __attribute__((always_inline)) void short_run(const far_view &v, int32_t col, int32_t r0, int32_t r1)
{
    uint8_t *p = v.bits + (uint32_t)col + v.w * (v.h - 1 - (uint32_t)r0);
    const uint32_t n = (uint32_t)(r1 - r0), more = 0u - (uint32_t)(n > 0);
    if (xor_mode) {
        p[0] ^= v.c;
        p[-(int32_t)(v.w & more)] ^= (uint8_t)(v.c & more);
    } else {
        p[0] = v.c;
        p[-(int32_t)(v.w & more)] = v.c;
    }
    for (uint32_t k = 2; k <= n; k++) {
        if (xor_mode)
            p[-(int32_t)(k * v.w)] ^= v.c;
        else
            p[-(int32_t)(k * v.w)] = v.c;
    }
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

/* fast_steps: the steps with one column and one half in sight, their runs
 * whole on the screen (see walk_far), until the count runs out, a flat run
 * is worth a jump (flat reaches 8) or the walk ends (done). D, d and R stay
 * in SSE2 registers, where 32-bit code would keep them in memory: the
 * rises of one and two are the signs of D and D - d side by side, and the
 * sign bits come out by a byte mask. */
template <bool xor_mode>
static __attribute__((noinline)) far_state fast_steps(far_state s, const far_fixed &k)
{
    const far_view &v = *k.v;
    far_walk f = s.f;
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i rx2 = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i *)&k.rx2),
                                           _mm_loadl_epi64((const __m128i *)&k.rx2));
    const __m128i G = _mm_loadl_epi64((const __m128i *)&f.G);
    __m128i D = _mm_loadl_epi64((const __m128i *)&f.D), R = _mm_loadl_epi64((const __m128i *)&f.R);
    __m128i d0 = _mm_loadl_epi64((const __m128i *)&f.d);
    __m128i U = _mm_unpacklo_epi64(d0, _mm_add_epi64(d0, rx2)); /* d, d + 2rx */
    uint8_t *p = s.run.p;
    int32_t steps = s.run.steps, right = s.right, left = s.left, x = f.x, y = f.y;
    uint32_t qr = f.qr, fr = f.fr;
    int flat = s.flat;
    bool done = false;
    while (steps > 0) {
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
            const rise r = long_rise(dd, du, f.rx, yn);
            D = _mm_loadl_epi64((const __m128i *)&r.D);
            d0 = _mm_loadl_epi64((const __m128i *)&r.d);
            U = _mm_unpacklo_epi64(d0, _mm_add_epi64(d0, rx2));
            yn = r.yn;
        }
        const int32_t up = yn - y;
        if (yn > k.limit) {
            far_runs<xor_mode>(v, right, left, y, up >= 2 ? yn - 1 : y);
            done = true;
            break;
        }
        const uint32_t n = (uint32_t)(up > 1 ? up : 1), more = 0u - (uint32_t)(n > 1);
        if (xor_mode) {
            p[0] ^= v.c;
            p[k.row_step & (int32_t)more] ^= (uint8_t)(v.c & more);
        } else {
            p[0] = v.c;
            p[k.row_step & (int32_t)more] = v.c;
        }
        for (uint32_t j = 2; j < n; j++) {
            if (xor_mode)
                p[(int32_t)j * k.row_step] ^= v.c;
            else
                p[(int32_t)j * k.row_step] = v.c;
        }
        if (x == k.last || yn > k.dhi) {
            done = true;
            break;
        }
        flat = up == 0 ? flat + 1 : 0;
        const uint32_t borrow = qr < fr;
        qr = qr - fr + (borrow ? f.rx : 0);
        D = _mm_add_epi64(D, _mm_add_epi64(R, _mm_cvtsi32_si128((int)(borrow ? f.ry : 0))));
        const uint32_t borrow2 = fr < f.gr;
        fr = fr - f.gr + (borrow2 ? f.rx : 0);
        R = _mm_sub_epi64(R, _mm_add_epi64(G, _mm_cvtsi32_si128((int)(borrow2 ? f.ry : 0))));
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

/* walk_far: the steps lo ... hi of a box in 64-bit products, starting at
 * the first step that reaches a visible row and ending after the last.
 * Long rises are found by a root, long flat runs drawn as row spans. */
template <bool xor_mode>
static void walk_far(const ellipse_walk &e, uint64_t rx, uint64_t ry, int64_t lo, int64_t hi)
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
    const int32_t dlo = v.below_lo < v.above_lo ? v.below_lo : v.above_lo;
    const int32_t dhi = v.below_hi > v.above_hi ? v.below_hi : v.above_hi;
    if (dhi < 0)
        return;
    /* the first step reaching distance dlo: those up to first_within(dlo)
     * end beyond it, those below first_within(dlo - 1) start at it or
     * beyond */
    if (dlo > 0) {
        const int64_t a = (int64_t)first_within(rx, ry, (uint64_t)dlo),
                      b = (int64_t)first_within(rx, ry, (uint64_t)dlo - 1) - 1;
        const int64_t first = a > b ? a : b;
        hi = first < hi ? first : hi;
    }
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
            /* rises of one and two tested side by side, without a branch */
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
            const int32_t up = yn - f.y;
            far_runs<xor_mode>(v, right, left, f.y, up >= 2 ? yn - 1 : f.y);
            if (f.x == last || yn > dhi)
                return;
            flat = up == 0 ? flat + 1 : 0;
            const uint32_t borrow = f.qr < f.fr;
            f.qr = f.qr - f.fr + (borrow ? f.rx : 0);
            f.D += f.R + (borrow ? f.ry : 0);
            const uint32_t borrow2 = f.fr < f.gr;
            f.fr = f.fr - f.gr + (borrow2 ? f.rx : 0);
            f.R -= f.G + (borrow2 ? f.ry : 0);
            f.x--;
            f.y = yn;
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

/* walk_whole: all the steps of a box wholly on the screen. The four
 * segments of a step are column runs of the same length, so one loop writes
 * all four, row by row outwards from the centre row: a step costs one loop,
 * whose exit is the only branch that depends on the shape. */
template <typename U, bool xor_mode>
static void walk_whole(uint8_t *centre, int32_t w, uint8_t c, U rx, U ry)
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

/* walk: of the steps lo ... hi of a box whose products stay below 2^32,
 * those that reach a row of the screen, in the mode of the colour. */
static void walk(const ellipse_walk &e, bool xor_mode, bool tiny, int64_t rx, int64_t ry, int64_t lo, int64_t hi)
{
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
        if (dhi < 0 || !rows_seen((uint32_t)rx, (uint32_t)ry, dlo, dhi, &lo, &hi))
            return;
    }
    if (tiny && xor_mode)
        walk_steps<uint32_t, true>(e, (uint32_t)rx, (uint32_t)ry, (uint32_t)lo, (uint32_t)hi);
    else if (tiny)
        walk_steps<uint32_t, false>(e, (uint32_t)rx, (uint32_t)ry, (uint32_t)lo, (uint32_t)hi);
    else if (xor_mode)
        walk_steps<uint64_t, true>(e, (uint64_t)rx, (uint64_t)ry, (uint64_t)lo, (uint64_t)hi);
    else
        walk_steps<uint64_t, false>(e, (uint64_t)rx, (uint64_t)ry, (uint64_t)lo, (uint64_t)hi);
}

/* small_on_screen: the common box, both radii at most 1290 (so that both
 * products stay below 2^31) and the whole box on the screen, in 32-bit
 * arithmetic from start to end; false for any other box. */
static bool small_on_screen(const screen_rec *s, int32_t x, int32_t y, int32_t colour)
{
    const int32_t left = x < s->pos_x ? x : s->pos_x, right = x < s->pos_x ? s->pos_x : x;
    const int32_t top = y < s->pos_y ? y : s->pos_y, bottom = y < s->pos_y ? s->pos_y : y;
    if (left < 0 || top < 0 || right >= s->width || bottom >= s->height)
        return false;
    const int32_t rx = (right - left) / 2, ry = (bottom - top) / 2;
    if (rx == 0 || rx > 1290 || ry > 1290)
        return false;
    const int32_t w = s->width, cx = left + rx, cy = top + ry;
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
    if (small_on_screen(s, x, y, colour))
        return 0;
    const int64_t left = x < s->pos_x ? x : s->pos_x, right = x < s->pos_x ? s->pos_x : x;
    const int64_t top = y < s->pos_y ? y : s->pos_y, bottom = y < s->pos_y ? s->pos_y : y;
    const int64_t rx = (right - left) / 2, ry = (bottom - top) / 2;
    if (rx == 0)
        return report(QV_CIRCLE8_REFUSED);
    const int64_t rxry = rx * ry; /* below 2^62 */
    int64_t rxrxry, rxryry; /* below 2^63, tested without a division */
    if (__builtin_mul_overflow(rxry, rx, &rxrxry) || __builtin_mul_overflow(rxry, ry, &rxryry))
        return report(QV_CIRCLE8_REFUSED);
    /* the centre in plain locals: a record of 64-bit fields built here and
     * read back would be stored in halves and loaded whole, which stalls */
    const int64_t cx = left + rx, cy = top + ry;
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
    const bool small = rxrxry < ((int64_t)1 << 32) && rxryry < ((int64_t)1 << 32);
    /* every column run lies within the box's columns cx - rx ... cx + rx
     * and rows cy - ry ... cy + ry */
    const bool clip = cx - rx < 0 || cx + rx >= w || cy - ry < 0 || cy + ry >= h;
    /* the walk without divisions needs a bit of headroom above the products */
    const bool tiny = rxrxry < ((int64_t)1 << 31) && rxryry < ((int64_t)1 << 31);
    if (!clip) {
        uint8_t *centre = s->bits + pixel_offset(s->width, s->height, (int32_t)cx, (int32_t)cy);
        if (tiny && colour < 0)
            walk_whole<uint32_t, true>(centre, s->width, c, (uint32_t)rx, (uint32_t)ry);
        else if (tiny)
            walk_whole<uint32_t, false>(centre, s->width, c, (uint32_t)rx, (uint32_t)ry);
        else if (colour < 0)
            walk_whole<uint64_t, true>(centre, s->width, c, (uint64_t)rx, (uint64_t)ry);
        else
            walk_whole<uint64_t, false>(centre, s->width, c, (uint64_t)rx, (uint64_t)ry);
        return 0;
    }
    const ellipse_walk e = {s, cx, cy, c};
    if (small)
        walk(e, colour < 0, tiny, rx, ry, lo, hi);
    else if (colour < 0)
        walk_far<true>(e, (uint64_t)rx, (uint64_t)ry, lo, hi);
    else
        walk_far<false>(e, (uint64_t)rx, (uint64_t)ry, lo, hi);
    return 0;
}
