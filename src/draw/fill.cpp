/* fill.cpp: the span flood fill.
 *
 * The region of the seed's index that is four-connected to the seed takes
 * the fill index, run by run. A pending run is a seed at any of its pixels;
 * the run is found from there when the seed is taken. Seeds wait in a ring
 * of 512 inside the call (so an ordinary fill allocates nothing, and fills
 * on separate screens may run at once on separate threads); when the ring
 * is full, further seeds spill into a heap block that doubles as needed and
 * is freed when the fill ends. Both are taken last in first out: the region
 * filled does not depend on the order, and the newest seed lies in rows
 * just read, still in the cache.
 *
 * A wide run is found, filled and the rows above and below compared for
 * runs to queue in one pass (wide_step). Two facts carried from a step to
 * the next keep a row of an open region from being read more than once.
 * A pixel that leaves the old index never gets it back while the fill
 * runs, so the columns of the last run filled are not read again when the
 * run beside them is filled. And when the row beside a run was all of the
 * old index over the run's columns, and its seed is the one taken next,
 * its fill writes those columns without reading them. Each row is then
 * read once, beside the run before it, and written once.
 *
 * A seed whose run is already filled is dropped: the first seed of a run
 * filled all of it and scanned both neighbouring rows over all its columns.
 * Then every run is filled once and pushes each unfilled run it touches
 * above or below once, so every seed but the first stands for a distinct
 * pair of touching runs. Two rows of n and n' runs touch in at most
 * n + n' - 1 pairs, so a region of R runs (R at most its pixel count) makes
 * at most 2R + 1 pushes, and the spill block, doubling from 1024 seeds of 8
 * bytes, never holds more than twice that many seeds.
 *
 * If the spill block cannot grow, the whole run of a seed that finds no
 * room, from its left end, is filled on the spot with a spare index, one
 * that no pixel of the screen holds. A spare run's neighbours beside it are
 * not of the old index, so once the seeds run out the screen is scanned for
 * runs of the old index touching a spare pixel above or below, which are
 * filled from there, until none is left; then every spare pixel takes the
 * fill index. When all 256 indices are on the screen, the rarest index
 * other than the old and the fill index is set aside: its pixels (at most
 * rare_room of them) are noted, hold the fill index meanwhile and get their
 * own back at the end. Only a screen without such an index, and without
 * memory, leaves seeds unfilled; the fill then reports 2. */
#include "fill.h"

#include <stdint.h>
#include <string.h>

#include <emmintrin.h>

#include "../base/heap.h"
#include "../base/result.h"

/* The helpers of the inner loop are inlined into it: a narrow region makes
 * a call for nearly every pixel. */
#define QV_HOT inline __attribute__((always_inline))

struct fill_seed {
    int32_t x, y;
};

enum { ring_size = 512, rare_room = 1024 };

/* Everything one fill works with, on its caller's stack. */
struct fill_job {
    const screen_rec *s;
    uint8_t target;       /* the index being replaced */
    uint8_t fill;
    int32_t in_ring;      /* seeds waiting in the ring */
    fill_seed ring[ring_size];
    fill_seed *spill;     /* seeds beyond the ring, taken last in first out */
    uint32_t spilled, spill_room;
    int spare;            /* spare index, -1 when none, -2 before the search */
    bool spare_used, lost;
    int rare;             /* the index set aside, or -1 */
    uint32_t rare_count;
    uint32_t rare_at[rare_room]; /* byte offsets of its pixels */
    /* the last run filled: row done_y (-1 before the first), columns
     * done_l ... done_r. A pixel that leaves the old index never gets it
     * back while the fill runs, so these columns stay free of it. */
    int32_t done_y, done_l, done_r;
    /* columns known_l ... known_r of row known_y are all of the old index,
     * found so when the last wide run was filled beside them and good for
     * the step after it only (wide_step); -1 when nothing is known, -2 once
     * a run took the spare index while the step ran */
    int32_t known_y, known_l, known_r;
};

/* row_of: the first pixel byte of row y. */
static QV_HOT uint8_t *row_of(const screen_rec *s, int32_t y)
{
    return s->bits + pixel_offset(s->width, s->height, 0, y);
}

/* find_spare: an index that no pixel of the screen holds; failing that,
 * the rarest index other than the old and the fill index is set aside when
 * it has at most rare_room pixels. -1 when there is neither. */
static int find_spare(fill_job *job)
{
    uint32_t count[256] = {};
    uint8_t *p = job->s->bits;
    const size_t n = (size_t)job->s->width * (size_t)job->s->height;
    for (size_t i = 0; i < n; i++)
        count[p[i]]++;
    int rarest = -1;
    for (int i = 0; i < 256; i++) {
        if (count[i] == 0)
            return i;
        if (i != job->target && i != job->fill && (rarest < 0 || count[i] < count[rarest]))
            rarest = i;
    }
    if (count[rarest] > rare_room)
        return -1;
    for (size_t i = 0; i < n; i++)
        if (p[i] == rarest) {
            job->rare_at[job->rare_count++] = (uint32_t)i;
            p[i] = job->fill;
        }
    job->rare = rarest;
    return rarest;
}

/* splat: v in every byte. Built from a 32-bit register: a byte stored and
 * read back as a wider value, which is what a byte broadcast compiles to
 * without SSSE3, stalls on the failed store forwarding. */
static inline __m128i splat(uint32_t v)
{
    return _mm_shuffle_epi32(_mm_cvtsi32_si128((int)((v & 255) * 0x01010101u)), 0);
}

/* same16: one bit per byte of p[0 ... 15] that equals t. */
static inline unsigned same16(const uint8_t *p, __m128i t)
{
    return (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i *)p), t));
}

/* same64v: 255 in byte k where p[k], p[k + 16], p[k + 32] and p[k + 48]
 * all equal t. */
static inline __m128i same64v(const uint8_t *p, __m128i t)
{
    const __m128i *v = (const __m128i *)p;
    const __m128i a = _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(v), t), _mm_cmpeq_epi8(_mm_loadu_si128(v + 1), t));
    const __m128i b = _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(v + 2), t), _mm_cmpeq_epi8(_mm_loadu_si128(v + 3), t));
    return _mm_and_si128(a, b);
}

/* all_same64, none_same64: every byte, no byte of p[0 ... 63] equals t. */
static inline bool all_same64(const uint8_t *p, __m128i t) { return _mm_movemask_epi8(same64v(p, t)) == 0xFFFF; }
static inline bool none_same64(const uint8_t *p, __m128i t)
{
    const __m128i *v = (const __m128i *)p;
    const __m128i a = _mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(v), t), _mm_cmpeq_epi8(_mm_loadu_si128(v + 1), t));
    const __m128i b = _mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(v + 2), t), _mm_cmpeq_epi8(_mm_loadu_si128(v + 3), t));
    return _mm_movemask_epi8(_mm_or_si128(a, b)) == 0;
}

/* put64: v in p[0 ... 63]. */
static inline void put64(uint8_t *p, __m128i v)
{
    __m128i *o = (__m128i *)p;
    _mm_storeu_si128(o, v);
    _mm_storeu_si128(o + 1, v);
    _mm_storeu_si128(o + 2, v);
    _mm_storeu_si128(o + 3, v);
}

/* fill_run: from column x of row y to the right, every pixel of the old
 * index takes v (column x itself untested); returns the last column. Whole
 * blocks of sixteen old pixels are written at once. */
static QV_HOT int32_t fill_run(const screen_rec *s, uint8_t target, int32_t x, int32_t y, uint8_t v)
{
    uint8_t *row = row_of(s, y);
    const __m128i t = splat(target), fill = splat(v);
    if (x <= s->width - 16) {
        /* a short run, common in narrow regions, in one store without a
         * branch on its length: the bytes past its end are written back
         * as they were */
        const __m128i here = _mm_loadu_si128((const __m128i *)(row + x));
        const unsigned n = (unsigned)__builtin_ctz(~(same16(row + x, t) | 1u));
        const __m128i in_run = _mm_cmplt_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                              splat(n));
        _mm_storeu_si128((__m128i *)(row + x), _mm_or_si128(_mm_and_si128(in_run, fill), _mm_andnot_si128(in_run, here)));
        if (n < 16)
            return x + (int32_t)n - 1;
        x += 15;
    }
    row[x] = v;
    int32_t j = x + 1; /* the next column to test */
    if (j >= s->width || row[j] != target)
        return x;
    while (j <= s->width - 64 && all_same64(row + j, t)) {
        put64(row + j, fill);
        j += 64;
    }
    while (j <= s->width - 16) {
        const unsigned same = same16(row + j, t);
        if (same != 0xFFFF) {
            const int32_t n = __builtin_ctz(~same);
            memset(row + j, v, (size_t)n);
            return j + n - 1;
        }
        _mm_storeu_si128((__m128i *)(row + j), fill);
        j += 16;
    }
    while (j < s->width && row[j] == target)
        row[j++] = v;
    return j - 1;
}

static int32_t run_start(const uint8_t *row, uint8_t target, int32_t x);

/* no_room: a seed that neither the ring nor the spill block can take; its
 * whole run takes the spare index. */
static void no_room(fill_job *job, int32_t x, int32_t y)
{
    if (job->spare == -2)
        job->spare = find_spare(job);
    if (job->spare < 0) {
        job->lost = true;
        return;
    }
    fill_run(job->s, job->target, run_start(row_of(job->s, y), job->target, x), y, (uint8_t)job->spare);
    job->spare_used = true;
    job->known_y = -2; /* the run may be the one wide_step found old */
}

/* store_seed: a seed into the ring, or the spill block once the ring is
 * full. */
static void spill_seed(fill_job *job, int32_t x, int32_t y);

static QV_HOT void store_seed(fill_job *job, int32_t x, int32_t y)
{
    if (job->in_ring < ring_size) {
        job->ring[job->in_ring++] = fill_seed{x, y};
        return;
    }
    spill_seed(job, x, y);
}

/* spill_seed: a seed into the spill block, grown as needed. */
static void spill_seed(fill_job *job, int32_t x, int32_t y)
{
    if (job->spilled == job->spill_room) {
        const uint32_t room = job->spill_room ? 2 * job->spill_room : 1024;
        const bool fits = room > job->spill_room && room <= SIZE_MAX / sizeof(fill_seed);
        void *grown = fits ? heap_resize(job->spill, (size_t)room * sizeof(fill_seed)) : nullptr;
        if (!grown) {
            no_room(job, x, y);
            return;
        }
        job->spill = (fill_seed *)grown;
        job->spill_room = room;
    }
    job->spill[job->spilled++] = fill_seed{x, y};
}

/* run_start: the left end of the run of the old index that holds column x
 * of a row. */
static QV_HOT int32_t run_start(const uint8_t *row, uint8_t target, int32_t x)
{
    const __m128i t = splat(target);
    if (x >= 15) {
        /* columns x - 15 ... x at once; bit 31 of the shifted mask is x */
        const int32_t n = __builtin_clz(~(same16(row + x - 15, t) << 16));
        if (n < 16)
            return x - n + 1;
        x -= 15;
    }
    while (x >= 64 && row[x - 1] == target && all_same64(row + x - 64, t))
        x -= 64;
    while (x >= 16 && row[x - 1] == target) {
        const unsigned same = same16(row + x - 16, t);
        if (same != 0xFFFF)
            return x - __builtin_clz(~same << 16); /* the old pixels just left of x */
        x -= 16;
    }
    while (x > 0 && row[x - 1] == target)
        x--;
    return x;
}

/* push_span: queues the run of the old index that holds (x, y), from its
 * left end, and returns that end. */
static QV_HOT int32_t push_span(fill_job *job, int32_t x, int32_t y)
{
    x = run_start(row_of(job->s, y), job->target, x);
    store_seed(job, x, y);
    return x;
}

/* take_seed: the next seed, from the ring first; false when none is left. */
static QV_HOT bool take_seed(fill_job *job, fill_seed *seed)
{
    if (job->in_ring > 0) {
        *seed = job->ring[--job->in_ring];
        return true;
    }
    if (job->spilled > 0) {
        *seed = job->spill[--job->spilled];
        return true;
    }
    return false;
}

/* scan_short: scan_row for a span of at most fourteen columns with a column
 * left of it and sixteen columns from there on the screen: one comparison
 * gives every pixel of the old index from lo - 1 to lo + 14, and the runs
 * that start inside the span are queued straight from the bits; only a run
 * that reaches left of lo is walked. The order of the seeds does not change
 * the region filled. */
static QV_HOT void scan_short(fill_job *job, const uint8_t *row, int32_t y, int32_t lo, int32_t hi, __m128i t)
{
    const unsigned old = same16(row + lo - 1, t); /* bit k: column lo - 1 + k */
    const unsigned span = (2u << (hi - lo + 1)) - 2; /* bits 1 ... hi - lo + 1 */
    unsigned starts = old & ~(old << 1) & span;
    if ((old & 3) == 3)
        store_seed(job, lo, y); /* drain finds the left end */
    for (; starts != 0; starts &= starts - 1)
        store_seed(job, lo - 1 + (int32_t)__builtin_ctz(starts), y);
}

/* scan_row: queues every run of the old index in row y that touches
 * columns lo ... hi, scanning from the right. */
static QV_HOT void scan_row(fill_job *job, int32_t y, int32_t lo, int32_t hi)
{
    const uint8_t *row = row_of(job->s, y);
    const uint8_t target = job->target;
    const __m128i t = splat(target);
    if (hi - lo < 14 && lo > 0 && lo + 15 <= job->s->width) {
        scan_short(job, row, y, lo, hi, t);
        return;
    }
    int32_t j = hi; /* the next column to test */
    while (j - 63 >= lo && none_same64(row + j - 63, t))
        j -= 64;
    while (j - 15 >= lo) {
        const unsigned same = same16(row + j - 15, t);
        if (same == 0)
            j -= 16;
        else
            j = push_span(job, j - 15 + (31 - __builtin_clz(same)), y) - 1;
    }
    for (; j >= lo; j--)
        if (row[j] == target)
            j = push_span(job, j, y);
}

/* seed_mask: one bit per pixel of the old index in the 32 columns from p on,
 * bit 0 for p[0]. */
static QV_HOT uint32_t seed_mask(const uint8_t *p, __m128i t)
{
    return (uint32_t)same16(p, t) | (uint32_t)same16(p + 16, t) << 16;
}

/* touch_starts: a seed for every run of the old pixels old that touches the
 * columns of span, whose lowest is bit lo: each run that starts inside it,
 * and the one that holds bit lo (drain finds its left end). */
static QV_HOT uint32_t touch_starts(uint32_t old, uint32_t span, uint32_t lo)
{
    return (old & span & ~(old << 1)) | (old & (1u << lo));
}

/* narrow_step: the seed at column x of row y, taken with its neighbour rows
 * from one window of 32 columns, x - 16 ... x + 15, when its run lies inside
 * the window; false, with nothing written, when it does not. The three rows
 * are read at once from the seed alone, where the general path finds the
 * run's left end, then its right end, then reads the rows beside it, each
 * read waiting for the last: a narrow region is a chain of such seeds, each
 * taken right after the run before it pushed it. Needs 16 <= x <= width - 16
 * and a row above and below. */
static QV_HOT bool narrow_step(fill_job *job, const fill_seed &seed, uint8_t *row, int32_t width, __m128i t)
{
    uint8_t *here = row + seed.x - 16;
    const uint8_t *above = here + width, *below = here - width; /* rows are stored bottom-up */
    const uint32_t old = seed_mask(here, t);
    if (!(old & 1u << 16))
        return true; /* the run is filled already */
    const uint32_t left = (uint32_t)__builtin_clz(~(old << 16)), right = (uint32_t)__builtin_ctz(~(old >> 16));
    if (left == 16 || right == 16)
        return false; /* the run may reach past the window */
    const uint32_t up = seed_mask(above, t), down = seed_mask(below, t);
    const uint32_t lo = 16 - left, hi = 15 + right; /* its ends, as bits */
    const uint32_t span = (2u << hi) - (1u << lo);
    const __m128i from = splat(lo - 1), to = splat(hi + 1), fill = splat(job->fill);
    const __m128i k0 = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i k1 = _mm_add_epi8(k0, splat(16));
    const __m128i in0 = _mm_and_si128(_mm_cmpgt_epi8(k0, from), _mm_cmplt_epi8(k0, to));
    const __m128i in1 = _mm_and_si128(_mm_cmpgt_epi8(k1, from), _mm_cmplt_epi8(k1, to));
    const __m128i was0 = _mm_loadu_si128((const __m128i *)here), was1 = _mm_loadu_si128((const __m128i *)(here + 16));
    _mm_storeu_si128((__m128i *)here, _mm_or_si128(_mm_and_si128(in0, fill), _mm_andnot_si128(in0, was0)));
    _mm_storeu_si128((__m128i *)(here + 16), _mm_or_si128(_mm_and_si128(in1, fill), _mm_andnot_si128(in1, was1)));
    const int32_t base = seed.x - 16;
    for (uint32_t m = touch_starts(up, span, lo); m != 0; m &= m - 1)
        store_seed(job, base + __builtin_ctz(m), seed.y - 1);
    for (uint32_t m = touch_starts(down, span, lo); m != 0; m &= m - 1)
        store_seed(job, base + __builtin_ctz(m), seed.y + 1);
    return true;
}

/* push_starts: a seed at every run of the old pixels old (bit k: column
 * base + k) that starts in this block, its carry (the column left of bit 0
 * held one, in the same run) standing for a run already queued. */
static QV_HOT void push_starts(fill_job *job, uint32_t old, uint32_t *carry, int32_t base, int32_t y)
{
    for (uint32_t m = old & ~((old << 1) | *carry); m != 0; m &= m - 1)
        store_seed(job, base + __builtin_ctz(m), y);
    *carry = old >> 15 & 1;
}

/* fill_beside, fill_both64, fill_both16: a run's columns from j on, in
 * blocks starting at last at most, filled while the other row's columns
 * are all old too (and the run's, but for fill_beside, which knows them
 * old already); each returns the first column left. Loops of their own,
 * so that the column stays in a register. */
static QV_HOT int32_t fill_beside(uint8_t *row, const uint8_t *far, int32_t j, int32_t last, __m128i t, __m128i fill)
{
    for (; j <= last && _mm_movemask_epi8(same64v(far + j, t)) == 0xFFFF; j += 64)
        put64(row + j, fill);
    return j;
}
static QV_HOT int32_t fill_both64(uint8_t *row, const uint8_t *far, int32_t j, int32_t last, __m128i t, __m128i fill)
{
    for (; j <= last && _mm_movemask_epi8(_mm_and_si128(same64v(row + j, t), same64v(far + j, t))) == 0xFFFF; j += 64)
        put64(row + j, fill);
    return j;
}
static QV_HOT int32_t fill_both16(uint8_t *row, const uint8_t *far, int32_t j, int32_t last, __m128i t, __m128i fill)
{
    for (; j <= last && (same16(row + j, t) & same16(far + j, t)) == 0xFFFF; j += 16)
        _mm_storeu_si128((__m128i *)(row + j), fill);
    return j;
}

/* wide_step: the run of the old index at the seed, found and filled sixteen
 * columns a step, the rows above and below compared in the same step for
 * the runs that touch it. A step near the right edge reads the last
 * sixteen columns, shifted down. Where the last run filled lies in one of
 * those rows, its columns hold no old pixel and are not read: over them,
 * sixty-four columns at a time are written while the run and the other
 * row go on, and where this row is known old (the step before found it so
 * beside its run), only the other row is read. Needs a width of at least
 * 16 and a row above and below. */
static QV_HOT void wide_step(fill_job *job, int32_t x, int32_t y)
{
    const int32_t width = job->s->width;
    uint8_t *const row = row_of(job->s, y);
    const __m128i t = splat(job->target);
    int32_t j = run_start(row, job->target, x);
    const int32_t l = j;
    uint8_t *const above = row + width, *const below = row - width; /* rows are stored bottom-up */
    /* the rows by what is known of them: near may be the last run's row,
     * whose columns skip_lo ... skip_hi need no reading */
    const bool below_done = job->done_y == y + 1;
    const uint8_t *const near = below_done ? below : above, *const far = below_done ? above : below;
    const int32_t near_y = below_done ? y + 1 : y - 1, far_y = below_done ? y - 1 : y + 1;
    int32_t skip_lo = 1, skip_hi = 0; /* none */
    if (below_done || job->done_y == y - 1) {
        skip_lo = job->done_l;
        skip_hi = job->done_r;
    }
    /* the columns of this row known to be old, from the step before */
    int32_t known_lo = 1, known_hi = 0;
    if (job->known_y == y) {
        known_lo = job->known_l;
        known_hi = job->known_r;
    }
    job->known_y = -1;
    const __m128i fill = splat(job->fill);
    const __m128i k0 = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    uint32_t near_carry = 0, far_carry = 0;
    bool far_whole = true; /* every column so far is old in the other row */
    for (;;) {
        /* columns up to end (end + 1 when none) where the other row needs
         * no pushes but maybe the first */
        const int32_t end = (skip_hi < width - 1 ? skip_hi : width - 1);
        if (j >= skip_lo && j + 15 <= end) {
            const int32_t from = j;
            if (j >= known_lo)
                j = fill_beside(row, far, j, (known_hi < end ? known_hi : end) - 63, t, fill);
            j = fill_both64(row, far, j, end - 63, t, fill);
            /* sixteen columns a step up to the run's last block, which is
             * left to the general step below */
            j = fill_both16(row, far, j, (end < width - 2 ? end : width - 2) - 15, t, fill);
            if (j != from) {
                if (!far_carry)
                    store_seed(job, from, far_y); /* the other row's run starts here */
                far_carry = 1;
                near_carry = 0;
            }
        }
        if (j == width)
            break; /* the fast loops reached the edge */
        const int32_t p = j <= width - 16 ? j : width - 16; /* the block read */
        const uint32_t sh = (uint32_t)(j - p);               /* columns of it left of j */
        const uint32_t old = (uint32_t)same16(row + p, t) >> sh;
        const uint32_t n = (uint32_t)__builtin_ctz(~old); /* the run's columns in this block */
        const uint32_t keep = (1u << n) - 1;
        if (n == 16) {
            _mm_storeu_si128((__m128i *)(row + j), fill);
        } else {
            const __m128i was = _mm_loadu_si128((const __m128i *)(row + p));
            const __m128i in = _mm_and_si128(_mm_cmpgt_epi8(k0, splat(sh - 1)), _mm_cmplt_epi8(k0, splat(sh + n)));
            _mm_storeu_si128((__m128i *)(row + p), _mm_or_si128(_mm_and_si128(in, fill), _mm_andnot_si128(in, was)));
        }
        if (p >= skip_lo && p + 15 <= skip_hi)
            near_carry = 0;
        else
            push_starts(job, ((uint32_t)same16(near + p, t) >> sh) & keep, &near_carry, j, near_y);
        const uint32_t far_old = ((uint32_t)same16(far + p, t) >> sh) & keep;
        far_whole = far_whole && far_old == keep;
        push_starts(job, far_old, &far_carry, j, far_y);
        if (n < 16 || j + 16 >= width) {
            j += (int32_t)n;
            break;
        }
        j += 16;
    }
    const int32_t r = j - 1;
    job->done_y = y;
    job->done_l = l;
    job->done_r = r;
    /* the other row's seed on top of the ring is taken next, and its run,
     * over 32 columns long, is not one narrow_step takes: the next step to
     * write is the one for that row */
    const fill_seed top = job->in_ring > 0 ? job->ring[job->in_ring - 1] : fill_seed{-1, -1};
    if (far_whole && job->known_y == -1 && r - l >= 63 && far_y > 0 && far_y < job->s->height - 1 && top.y == far_y &&
        top.x >= l && top.x <= r) {
        job->known_y = far_y;
        job->known_l = l;
        job->known_r = r;
    }
}

/* drain: fills the queued runs and queues their neighbours until no seed
 * is left. */
static void drain(fill_job *job)
{
    const screen_rec *s = job->s;
    const uint8_t target = job->target;
    const __m128i t = splat(target);
    fill_seed seed;
    while (take_seed(job, &seed)) {
        uint8_t *row = row_of(s, seed.y);
        if (seed.x >= 16 && seed.x <= s->width - 16 && seed.y > 0 && seed.y < s->height - 1 &&
            narrow_step(job, seed, row, s->width, t))
            continue;
        if (row[seed.x] != target)
            continue;
        if (s->width >= 16 && seed.y > 0 && seed.y < s->height - 1) {
            wide_step(job, seed.x, seed.y);
            continue;
        }
        const int32_t l = run_start(row, target, seed.x);
        const int32_t r = fill_run(s, target, l, seed.y, job->fill);
        job->done_y = seed.y;
        job->done_l = l;
        job->done_r = r;
        if (seed.y > 0)
            scan_row(job, seed.y - 1, l, r);
        if (seed.y + 1 < s->height)
            scan_row(job, seed.y + 1, l, r);
    }
}

/* touches_spare: some pixel of row y in columns lo ... hi holds v. */
static bool touches_spare(const screen_rec *s, int32_t y, int32_t lo, int32_t hi, uint8_t v)
{
    if (y < 0 || y >= s->height)
        return false;
    const uint8_t *row = row_of(s, y);
    for (int32_t j = lo; j <= hi; j++)
        if (row[j] == v)
            return true;
    return false;
}

/* finish_spare: fills on from the spare pixels until no run of the old
 * index touches one, then gives them the fill index. */
static void finish_spare(fill_job *job)
{
    const screen_rec *s = job->s;
    const uint8_t target = job->target, spare = (uint8_t)job->spare;
    for (bool again = true; again;) {
        again = false;
        for (int32_t y = 0; y < s->height; y++) {
            const uint8_t *row = row_of(s, y);
            for (int32_t j = 0; j < s->width; j++) {
                if (row[j] != target)
                    continue;
                int32_t end = j;
                while (end + 1 < s->width && row[end + 1] == target)
                    end++;
                if (touches_spare(s, y - 1, j, end, spare) || touches_spare(s, y + 1, j, end, spare)) {
                    store_seed(job, j, y);
                    drain(job);
                    again = true;
                }
                j = end;
            }
        }
    }
    uint8_t *p = s->bits;
    const size_t n = (size_t)s->width * (size_t)s->height;
    for (size_t i = 0; i < n; i++)
        if (p[i] == spare)
            p[i] = job->fill;
}

/* fill8: the seed's four-connected region takes the colour's low byte.
 * A seed off the screen reads and writes nothing. Returns 0; 2 when seeds
 * were lost for want of memory (find_spare), the fill then short of the
 * region but never outside it. */
int32_t fill8(const screen_rec *s, int32_t x, int32_t y, int32_t colour)
{
    if (!on_screen(s->width, s->height, x, y))
        return 0;
    fill_job job; /* the ring and the notes are written before they are read */
    job.s = s;
    job.target = row_of(s, y)[x];
    job.fill = (uint8_t)colour;
    if (job.fill == job.target)
        return 0;
    job.in_ring = 0;
    job.spill = nullptr;
    job.spilled = job.spill_room = 0;
    job.spare = -2;
    job.spare_used = job.lost = false;
    job.rare = -1;
    job.rare_count = 0;
    job.done_y = job.known_y = -1;
    push_span(&job, x, y);
    drain(&job);
    if (job.spare_used)
        finish_spare(&job);
    for (uint32_t i = 0; i < job.rare_count; i++)
        s->bits[job.rare_at[i]] = (uint8_t)job.rare;
    heap_free(job.spill);
    return job.lost ? report(QV_FILL8_NO_MEMORY) : 0;
}
