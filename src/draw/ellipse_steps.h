/* ellipse_steps.h: the exact arithmetic of the ellipse's quarter walk,
 * shared by its walks (ellipse.cpp, ellipse_far.cpp).
 *
 * The outline is a quarter walk of rx column steps from (rx, 0) to (0, ry),
 * mirrored four ways. Step x (x = rx ... 1) goes to column x' = x - 1 with
 *     T(x') = ((rx*ry - (x'*x'*ry) div rx) * ry) div rx
 * and y' the smallest integer not below y whose square reaches T(x'). T never
 * grows with x', so y' is simply the smallest integer whose square reaches
 * T(x'): any step can be started on its own.
 *
 * Exact integers throughout, in U = uint32_t while rx*rx*ry and rx*ry*ry
 * stay below 2^31 and uint64_t beyond. */
#ifndef QV_DRAW_ELLIPSE_STEPS_H
#define QV_DRAW_ELLIPSE_STEPS_H

#include <stdint.h>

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
    U x, y;   /* the step's first point */
    U s, d;   /* (y*y + 1) * rx and (2y + 1) * rx */
    U q, qr;  /* quotient and remainder of x'*x'*ry by rx, x' = x - 1 */
    U fq, fr; /* the same of (2x' - 1) * ry, what q falls by next */
    U gq, gr; /* the same of 2 * ry, what the fall falls by */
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

#endif
