/* nearest.h: the nearest unlocked palette entry for a colour.
 * Plain form: plain_nearest in tests/plain/palette_plain.cpp; compared in
 * palette_nearest_test.cpp. */
#ifndef QV_PALETTE_NEAREST_H
#define QV_PALETTE_NEAREST_H

#include <stdint.h>

#include "../base/screen.h"

/* A search takes an entry only when its squared distance is strictly below
 * this (the colour step accepts it as a bound, inclusive). */
enum { colour_reach = 16777216 };

/* colour_clamp: a component brought into -4097 ... 4352. A component beyond
 * that lies more than 4096 from every entry's 0 ... 255 on its channel alone,
 * so every entry is then farther than 2^24 from it, before and after the
 * clamp: no search can tell the difference, and distances fit in 32 bits. */
static inline int32_t colour_clamp(int64_t c) { return c < -4097 ? -4097 : c > 4352 ? 4352 : static_cast<int32_t>(c); }

/* nearest_color: the lowest index among the unlocked entries of a colour
 * table nearest to (r, g, b), taken only below colour_reach; 0 when no
 * entry is taken. Reads pal_state.pal_lock, changes nothing. */
int32_t nearest_color(const uint8_t *table, int32_t r, int32_t g, int32_t b);

/* nearest_search: qv_seek_resid, the nearest entry reported. */
int32_t nearest_search(const screen_rec *s, int32_t r, int32_t g, int32_t b);

#endif
