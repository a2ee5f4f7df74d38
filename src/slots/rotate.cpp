/* rotate.cpp: drawing the chosen slot turned by an angle.
 *
 * Screen pixel (x, y) of the destination square samples the slot at
 *   u = X cos(b) - Y sin(b) + 1024 cx,  v = X sin(b) + Y cos(b) + 1024 cy
 * with X = x - pos_x, Y = y - pos_y and b = 1024 - a, in 1/1024 pixel, and
 * takes slot pixel (u >> 10, v >> 10) when 0 <= u < 1024 w and
 * 0 <= v < 1024 h. Positions are worked out in 64 bits, so a centre or a
 * current position far outside the slot draws what exact arithmetic gives.
 * Along a row u and v are linear, so the columns whose sample lies inside
 * the slot form one run, whose ends follow from row to row by exact
 * quotients kept up to date; inside it u and v stay below 2^25 and step in
 * 32 bits. The quotients are kept in 32 bits too whenever the rows' first
 * samples stay within 2^30 of the slot, which holds for every draw that
 * lands any pixel: a run's first sample is within the square's width
 * (< 2^16 pixels for sides up to 32767) of one inside the slot.
 *
 * Plain form: plain_rotate in tests/plain/slots_plain.cpp; compared in
 * slots_rotate_test.cpp and, on every processor path, slots_paths_test.cpp. */
#include <emmintrin.h>

#include "slots.h"
#include "turn_rect.h"

#include "../base/result.h"

/* div_floor: a / d rounded down, for d > 0; 32-bit division
 * whenever a fits, which is nearly always. */
static inline int64_t div_floor(int64_t a, int64_t d)
{
    int64_t q, r;
    if (a == static_cast<int32_t>(a)) {
        q = static_cast<int32_t>(a) / static_cast<int32_t>(d);
        r = static_cast<int32_t>(a) % static_cast<int32_t>(d);
    } else {
        q = a / d;
        r = a % d;
    }
    return (r < 0) ? q - 1 : q;
}

/* floor_walk: floor(N / d) and its remainder for a numerator N that moves
 * by the same step every row, kept exact with an addition and one
 * correction a row instead of a division. */
struct floor_walk {
    int64_t q, dq;
    int32_t r, dr, d;
};

static floor_walk floor_start(int64_t n, int64_t step, int32_t d)
{
    floor_walk f;
    f.d = d;
    f.q = div_floor(n, d);
    f.r = static_cast<int32_t>(n - f.q * d);
    f.dq = div_floor(step, d);
    f.dr = static_cast<int32_t>(step - f.dq * d);
    return f;
}

static inline void floor_next(floor_walk &f)
{
    f.q += f.dq;
    f.r += f.dr;
    if (f.r >= f.d) {
        f.r -= f.d;
        f.q++;
    }
}

/* coord_walk: one sample coordinate along the rows: p0 + k dp at step k of
 * the row, p0 moving by `step` from row to row. The steps k of a row at
 * which it lies in 0 ... top run from ceil(-p0 / dp) to floor((top - p0) /
 * dp) for dp > 0, and from ceil((p0 - top) / -dp) to floor(p0 / -dp) for
 * dp < 0: both ends follow from below = floor(p0 / |dp|) and above =
 * floor((top - p0) / |dp|). */
struct coord_walk {
    int64_t p0, step, top, dp;
    floor_walk below, above;
};

static coord_walk coord_start(int64_t p0, int64_t step, int64_t dp, int64_t top)
{
    coord_walk c;
    c.p0 = p0;
    c.step = step;
    c.top = top;
    c.dp = dp;
    if (dp != 0) {
        const int32_t d = static_cast<int32_t>(dp < 0 ? -dp : dp);
        c.below = floor_start(p0, step, d);
        c.above = floor_start(top - p0, -step, d);
    }
    return c;
}

/* coord_cut: cuts lo ... hi down to this row's steps. */
static inline void coord_cut(const coord_walk &c, int64_t &lo, int64_t &hi)
{
    int64_t a, b;
    if (c.dp > 0) {
        a = -c.below.q;
        b = c.above.q;
    } else if (c.dp < 0) {
        a = -c.above.q;
        b = c.below.q;
    } else {
        if (c.p0 >= 0 && c.p0 <= c.top)
            return;
        a = lo;
        b = lo - 1;
    }
    if (a > lo)
        lo = a;
    if (b < hi)
        hi = b;
}

static inline void coord_next(coord_walk &c)
{
    c.p0 += c.step;
    if (c.dp != 0) {
        floor_next(c.below);
        floor_next(c.above);
    }
}

/* A run of samples along one row: count screen pixels from dst, the first
 * sample at (u, v), stepping by (du, dv). */
struct sample_run {
    uint8_t *dst;
    int32_t count, u, v, du, dv;
};

/* offsets4: slot offsets of four samples a step apart, from the run's
 * position on: (u >> 10) - w * (v >> 10) in SSE2. Inside the run v >> 10 is
 * a row, 0 ... 32766, a word with a zero word above it, so one multiply-add
 * by (w, 0) gives w times it exactly. */
struct offsets4 {
    __m128i u, v, du4, dv4, w;
};

/* run_steps: what a run needs that is the same for every run of a draw:
 * the four lanes' distances from the first sample, the step of four, the
 * slot's width and the key in every byte, so that a run starts with two
 * broadcasts and two adds. */
struct run_steps {
    __m128i lane_u, lane_v, du4, dv4, w, key;
};

static run_steps steps_for(int32_t du, int32_t dv, int32_t w, uint8_t key)
{
    run_steps t;
    t.key = _mm_set1_epi8(static_cast<char>(key));
    t.lane_u = _mm_set_epi32(3 * du, 2 * du, du, 0);
    t.lane_v = _mm_set_epi32(3 * dv, 2 * dv, dv, 0);
    t.du4 = _mm_set1_epi32(4 * du);
    t.dv4 = _mm_set1_epi32(4 * dv);
    t.w = _mm_set1_epi32(w);
    return t;
}

static inline offsets4 offsets_from(const sample_run &r, const run_steps &t)
{
    offsets4 o;
    o.u = _mm_add_epi32(_mm_set1_epi32(r.u), t.lane_u);
    o.v = _mm_add_epi32(_mm_set1_epi32(r.v), t.lane_v);
    o.du4 = t.du4;
    o.dv4 = t.dv4;
    o.w = t.w;
    return o;
}

static inline void next_offsets(offsets4 &o, int32_t *out)
{
    const __m128i rows = _mm_madd_epi16(_mm_srai_epi32(o.v, 10), o.w);
    _mm_store_si128(reinterpret_cast<__m128i *>(out), _mm_sub_epi32(_mm_srai_epi32(o.u, 10), rows));
    o.u = _mm_add_epi32(o.u, o.du4);
    o.v = _mm_add_epi32(o.v, o.dv4);
}

/* put_sample: a sample onto the screen; keyed, one of the transparent
 * index leaves the pixel there, chosen without a branch so that a sprite's
 * ragged edge costs no mispredicted jumps (the pixel is written back
 * unchanged). */
template <bool keyed> static inline void put_sample(uint8_t *dst, uint8_t p, uint8_t key)
{
    if (keyed) {
        const uint8_t old = *dst;
        *dst = p == key ? old : p;
    } else {
        *dst = p;
    }
}

/* gather16: sixteen samples from their slot offsets, two to a word. */
static inline __m128i gather16(const uint8_t *top, const int32_t *off)
{
    __m128i v = _mm_cvtsi32_si128(top[off[0]] | top[off[1]] << 8);
    v = _mm_insert_epi16(v, top[off[2]] | top[off[3]] << 8, 1);
    v = _mm_insert_epi16(v, top[off[4]] | top[off[5]] << 8, 2);
    v = _mm_insert_epi16(v, top[off[6]] | top[off[7]] << 8, 3);
    v = _mm_insert_epi16(v, top[off[8]] | top[off[9]] << 8, 4);
    v = _mm_insert_epi16(v, top[off[10]] | top[off[11]] << 8, 5);
    v = _mm_insert_epi16(v, top[off[12]] | top[off[13]] << 8, 6);
    return _mm_insert_epi16(v, top[off[14]] | top[off[15]] << 8, 7);
}

/* sample: the run's samples written, all of them or all but the
 * transparent index. top is the slot's row 0, rows w bytes apart going down
 * in memory. Sixteen samples are gathered into a vector and written with
 * one store (keyed: blended with the screen's own bytes), so the screen
 * sees a store every sixteen pixels, not one a pixel; the rest four and
 * then one at a time. */
template <bool keyed>
static inline __attribute__((always_inline)) void sample(sample_run r, const uint8_t *top, int32_t w,
                                                         const run_steps &t, uint8_t key)
{
    int32_t i = 0;
    if (r.count >= 8) {
        offsets4 o = offsets_from(r, t);
        alignas(16) int32_t off[16];
        for (; i + 16 <= r.count; i += 16) {
            next_offsets(o, off);
            next_offsets(o, off + 4);
            next_offsets(o, off + 8);
            next_offsets(o, off + 12);
            __m128i v = gather16(top, off);
            __m128i *d = reinterpret_cast<__m128i *>(r.dst + i);
            if (keyed) {
                const __m128i hole = _mm_cmpeq_epi8(v, t.key);
                v = _mm_or_si128(_mm_and_si128(hole, _mm_loadu_si128(d)), _mm_andnot_si128(hole, v));
            }
            _mm_storeu_si128(d, v);
        }
        for (; i + 4 <= r.count; i += 4) {
            next_offsets(o, off);
            put_sample<keyed>(r.dst + i, top[off[0]], key);
            put_sample<keyed>(r.dst + i + 1, top[off[1]], key);
            put_sample<keyed>(r.dst + i + 2, top[off[2]], key);
            put_sample<keyed>(r.dst + i + 3, top[off[3]], key);
        }
        r.u += i * r.du;
        r.v += i * r.dv;
    }
    for (; i < r.count; i++, r.u += r.du, r.v += r.dv)
        put_sample<keyed>(r.dst + i, top[(r.u >> 10) - w * (r.v >> 10)], key);
}

/* edge32: a floor_walk narrowed to 32 bits, its correction taken with a
 * mask rather than a branch, as when it falls due follows the angle. */
struct edge32 {
    int32_t q, dq, r, dr, d;
};

static edge32 edge_from(const floor_walk &f)
{
    return {static_cast<int32_t>(f.q), static_cast<int32_t>(f.dq), f.r, f.dr, f.d};
}

static inline void edge_next(edge32 &e)
{
    e.r += e.dr;
    const int32_t over = -static_cast<int32_t>(e.r >= e.d);
    e.r -= e.d & over;
    e.q += e.dq - over;
}

/* fits_walk: p0 and top - p0 stay within 2^30 on every one of the rows, so
 * that both floors of a coord_walk, their negations and a run's first
 * sample position all fit in 32 bits. They move linearly, so the first and
 * the last row bound them; top is at least 0. */
static bool fits_walk(const coord_walk &c, int64_t rows)
{
    const int64_t lim = int64_t{1} << 30, last = c.p0 + (rows - 1) * c.step;
    return c.dp != 0 && c.p0 >= -lim && c.p0 <= lim && last >= -lim && last <= lim && c.top - c.p0 <= lim &&
           c.top - last <= lim;
}

/* A turned draw's rows away from the quarter turns, when fits_walk holds
 * for both coordinates: each row's run is cut by four 32-bit edges, the
 * first and last step of the run for u and for v, with no test of a step's
 * sign a row. */
struct turned_rows {
    uint8_t *bits;
    uint32_t row; /* offset of column 0 of the first row; counts down */
    int32_t sw, rows, last_col, x0, du, dv, u0, v0, du_row, dv_row;
    edge32 u_first, u_last, v_first, v_last;
};

static void first_last(const coord_walk &c, edge32 &first, edge32 &last)
{
    first = edge_from(c.dp > 0 ? c.below : c.above);
    last = edge_from(c.dp > 0 ? c.above : c.below);
}

template <bool keyed>
static void draw_turned_rows(turned_rows t, const uint8_t *top, int32_t w, const run_steps &steps, uint8_t key)
{
    for (int32_t y = 0; y < t.rows; y++) {
        int32_t lo = -t.u_first.q, hi = t.u_last.q;
        if (-t.v_first.q > lo)
            lo = -t.v_first.q;
        if (t.v_last.q < hi)
            hi = t.v_last.q;
        if (lo < 0)
            lo = 0;
        if (hi > t.last_col)
            hi = t.last_col;
        if (lo <= hi) {
            sample_run run;
            run.dst = t.bits + t.row + static_cast<uint32_t>(t.x0 + lo);
            run.count = hi - lo + 1;
            /* inside the slot, so exact even where the wrapped sum is used */
            run.u = static_cast<int32_t>(static_cast<uint32_t>(t.u0) + static_cast<uint32_t>(lo) * t.du);
            run.v = static_cast<int32_t>(static_cast<uint32_t>(t.v0) + static_cast<uint32_t>(lo) * t.dv);
            run.du = t.du;
            run.dv = t.dv;
            sample<keyed>(run, top, w, steps, key);
        }
        t.row -= static_cast<uint32_t>(t.sw);
        t.u0 += t.du_row;
        t.v0 += t.dv_row;
        edge_next(t.u_first);
        edge_next(t.u_last);
        edge_next(t.v_first);
        edge_next(t.v_last);
    }
}

/* far_sample: sample for the 64-bit row loop, kept out of line, with the
 * steps set up a run, so that the quarter turns' loop, which shares it,
 * keeps its registers. */
template <bool keyed>
static __attribute__((noinline)) void far_sample(const sample_run &r, const uint8_t *top, int32_t w, uint8_t key)
{
    sample<keyed>(r, top, w, steps_for(r.du, r.dv, w, key), key);
}

/* grot8: the slot chosen by rotset8 drawn turned by a / 1024 of a full turn
 * (clockwise as shown), its rotation centre on the current position, inside
 * the square of the chosen radius around where its middle lands. 3 for an
 * angle outside 0 ... 1023; 4 for a compressed slot, whose buffer holds no
 * pixels to sample, as the straight draw reports it. Nothing is drawn for a
 * slot number outside the table or an empty slot. */
int32_t grot8(screen_rec *s, int32_t a)
{
    if (a < 0 || a > 1023)
        return report(QV_GROT8_BAD_ANGLE);
    const slot_rec *slot = slot_at(rot_state.rot_slot);
    if (!slot)
        return 0;
    if (slot->kept == 1 && slot->encoded == 1)
        return report(QV_GROT8_COMPRESSED);
    const int32_t w = slot->w, h = slot->h, sw = s->width, sh = s->height;
    if (w <= 0 || h <= 0)
        return 0;
    const int32_t b = 1024 - a;
    const int64_t ca = rot_state.cos_table[a], sa = rot_state.sin_table[a], cb = rot_state.cos_table[b],
                  sb = rot_state.sin_table[b];
    const int64_t cx = rot_state.rot_cx, cy = rot_state.rot_cy, px = s->pos_x, py = s->pos_y, r = rot_state.rot_radius;
    const int64_t dx = w / 2 - cx, dy = h / 2 - cy;
    const int64_t ox = (dx * ca - dy * sa) >> 10, oy = (dx * sa + dy * ca) >> 10;
    int64_t x0 = px + ox - r, x1 = px + ox + r, y0 = py + oy - r, y1 = py + oy + r;
    if (x0 < 0)
        x0 = 0;
    if (y0 < 0)
        y0 = 0;
    if (x1 > static_cast<int64_t>(sw) - 1)
        x1 = static_cast<int64_t>(sw) - 1;
    if (y1 > static_cast<int64_t>(sh) - 1)
        y1 = static_cast<int64_t>(sh) - 1;
    if (x0 > x1 || y0 > y1)
        return 0;
    const int64_t u_top = 1024 * static_cast<int64_t>(w) - 1, v_top = 1024 * static_cast<int64_t>(h) - 1;
    const uint8_t *top = slot->pixels + static_cast<uint32_t>(w) * static_cast<uint32_t>(h - 1);
    const int64_t X = x0 - px;
    /* At the quarter turns every row's run is the same columns and its
     * first sample moves by a whole slot pixel from row to row: the rows
     * are gathered into one rectangle and drawn as a block copy. */
    const bool straight = (cb & 1023) == 0 && (sb & 1023) == 0;
    const int32_t col_step = static_cast<int32_t>(cb >> 10) - w * static_cast<int32_t>(sb >> 10);
    const int32_t row_step = static_cast<int32_t>(-sb >> 10) - w * static_cast<int32_t>(cb >> 10);
    const bool keyed = slot_state.trans_on == 1;
    turn_rect rect = {nullptr, -sw, top, row_step, col_step, 0, 0};
    /* Each row's run of columns whose samples lie in the slot, found
     * without a division per row. */
    coord_walk cu = coord_start(X * cb - (y0 - py) * sb + 1024 * cx, -sb, cb, u_top);
    coord_walk cv = coord_start(X * sb + (y0 - py) * cb + 1024 * cy, cb, sb, v_top);
    if (!straight && fits_walk(cu, y1 - y0 + 1) && fits_walk(cv, y1 - y0 + 1)) {
        const run_steps steps =
            steps_for(static_cast<int32_t>(cb), static_cast<int32_t>(sb), w, slot_state.trans_index);
        turned_rows t;
        t.bits = s->bits;
        t.row = pixel_offset(sw, sh, 0, static_cast<int32_t>(y0));
        t.sw = sw;
        t.rows = static_cast<int32_t>(y1 - y0 + 1);
        t.last_col = static_cast<int32_t>(x1 - x0);
        t.x0 = static_cast<int32_t>(x0);
        t.du = static_cast<int32_t>(cb);
        t.dv = static_cast<int32_t>(sb);
        t.u0 = static_cast<int32_t>(cu.p0);
        t.v0 = static_cast<int32_t>(cv.p0);
        t.du_row = static_cast<int32_t>(cu.step);
        t.dv_row = static_cast<int32_t>(cv.step);
        first_last(cu, t.u_first, t.u_last);
        first_last(cv, t.v_first, t.v_last);
        if (keyed)
            draw_turned_rows<true>(t, top, w, steps, slot_state.trans_index);
        else
            draw_turned_rows<false>(t, top, w, steps, 0);
        return 0;
    }
    for (int64_t y = y0; y <= y1; y++, coord_next(cu), coord_next(cv)) {
        const int64_t u0 = cu.p0, v0 = cv.p0;
        int64_t lo = 0, hi = x1 - x0;
        coord_cut(cu, lo, hi);
        coord_cut(cv, lo, hi);
        if (lo > hi)
            continue;
        sample_run run;
        run.dst = s->bits + pixel_offset(sw, sh, static_cast<int32_t>(x0 + lo), static_cast<int32_t>(y));
        run.count = static_cast<int32_t>(hi - lo + 1);
        run.u = static_cast<int32_t>(u0 + lo * cb);
        run.v = static_cast<int32_t>(v0 + lo * sb);
        run.du = static_cast<int32_t>(cb);
        run.dv = static_cast<int32_t>(sb);
        if (straight) {
            const uint8_t *src = top + (run.u >> 10) - w * (run.v >> 10);
            if (rect.rows > 0 && run.count == rect.cols && run.dst == rect.dst - rect.rows * sw &&
                src == rect.src + rect.rows * row_step) {
                rect.rows++;
                continue;
            }
            if (rect.rows > 0)
                draw_turn_rect(rect, keyed, slot_state.trans_index);
            rect.dst = run.dst;
            rect.src = src;
            rect.rows = 1;
            rect.cols = run.count;
        } else if (keyed) {
            far_sample<true>(run, top, w, slot_state.trans_index);
        } else {
            far_sample<false>(run, top, w, 0);
        }
    }
    if (rect.rows > 0)
        draw_turn_rect(rect, keyed, slot_state.trans_index);
    return 0;
}
