/* nearest.cpp: nearest-colour search over a screen's colour table. */
#include "nearest.h"

#include "../host/result.h"
#include "../host/state.h"

int32_t nearest_color(const uint8_t *table, int32_t r, int32_t g, int32_t b)
{
    r = colour_clamp(r);
    g = colour_clamp(g);
    b = colour_clamp(b);
    int32_t best = colour_reach, found = 0;
    for (int i = 0; i < 256; i++) {
        if (pal_lock[i])
            continue;
        const uint8_t *e = table + 4 * i;
        int32_t dr = e[2] - r, dg = e[1] - g, db = e[0] - b;
        int32_t d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

/* seek_resid: reports the index nearest_color finds for (r, g, b). */
int32_t seek_resid(const screen_rec *s, int32_t r, int32_t g, int32_t b)
{
    return report(nearest_color(s->pal_table, r, g, b));
}
