/* colour_step.cpp: the colour step of one pixel and its percentage.
 *
 * The step is computed in 64 bits: (T - C) * p fits for every percentage,
 * and the stepped colour is then clamped only where no comparison of the
 * search can change, so every result is the exact-arithmetic one. */
#include "colour_step.h"

#include "lock.h"
#include "nearest.h"
#include "../base/result.h"

/* clrdgr: sets the percentage of every later step, unchanged. */
int32_t clrdgr(int32_t percentage)
{
    pal_state.blend_pct = percentage;
    return 0;
}

/* bound_square: (n - t)^2 for the limit of the search. The limit is only
 * compared with distances of entries from the target, at most 3 * 255^2, so
 * a difference beyond 2^20 may stand for any larger one. */
static int64_t bound_square(int64_t n, int32_t t)
{
    int64_t d = n - t;
    if (d > (1 << 20))
        d = 1 << 20;
    if (d < -(1 << 20))
        d = -(1 << 20);
    return d * d;
}

static int32_t square3(int32_t a, int32_t b, int32_t c) { return a * a + b * b + c * c; }

/* cpset8: writes the entry nearest the stepped colour among the unlocked
 * entries other than the pixel's own that are no farther from the target;
 * the target index itself when none is; 1 when (x, y) is off the screen. */
int32_t cpset8(const screen_rec *s, int32_t x, int32_t y, int32_t target)
{
    if (!on_screen(s->width, s->height, x, y))
        return report(QV_CPSET8_OFF_SCREEN);
    const uint8_t t = entry_index(target);
    uint8_t *pixel = s->bits + pixel_offset(s->width, s->height, x, y);
    const uint8_t c = *pixel;
    const uint8_t *te = s->pal_table + 4 * t, *ce = s->pal_table + 4 * c;
    const int64_t p = pal_state.blend_pct;

    int64_t n[3];
    int64_t limit = 0;
    for (int ch = 0; ch < 3; ch++) {
        n[ch] = ce[ch] + (static_cast<int64_t>(te[ch] - ce[ch]) * p) / 100;
        limit += bound_square(n[ch], te[ch]);
    }
    const int32_t nb = colour_clamp(n[0]), ng = colour_clamp(n[1]), nr = colour_clamp(n[2]);

    /* The pixel's own entry is left out as a locked one is, without
     * writing the shared lock table: a search running at the same time on
     * another thread sees the locks as they are. */
    int32_t best = colour_reach;
    uint8_t found = t;
    for (int i = 0; i < 256; i++) {
        if (i == c || pal_state.pal_lock[i])
            continue;
        const uint8_t *e = s->pal_table + 4 * i;
        int32_t d1 = square3(e[2] - nr, e[1] - ng, e[0] - nb);
        int32_t d2 = square3(e[2] - te[2], e[1] - te[1], e[0] - te[0]);
        if (d1 <= best && d2 <= limit) {
            best = d1;
            found = static_cast<uint8_t>(i);
        }
    }
    *pixel = found;
    return 0;
}
