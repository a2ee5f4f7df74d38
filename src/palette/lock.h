/* lock.h: the lock table's two commands. */
#ifndef QV_PALETTE_LOCK_H
#define QV_PALETTE_LOCK_H

#include <stdint.h>

/* The palette's module state: the lock table (256 bytes made by start-up;
 * nonzero keeps an entry out of every search) and the colour step's
 * percentage. */
struct pal_vars {
    uint8_t *pal_lock;
    int32_t blend_pct;
};
extern pal_vars pal_state;

/* entry_index: a palette index word as an entry of the 256-entry tables.
 * Like every other index word of the library (a pixel's colour, a lock
 * value), only its low 8 bits count, so 256 is entry 0 and -1 entry 255,
 * and no word can reach outside a table. */
static inline uint8_t entry_index(int32_t index) { return static_cast<uint8_t>(index); }

int32_t pallock(int32_t index, int32_t value);
int32_t getpallock(int32_t index);

#endif
