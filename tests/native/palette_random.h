/* palette_random.h: random colour tables and locks for the palette tests. */
#ifndef QV_TESTS_PALETTE_RANDOM_H
#define QV_TESTS_PALETTE_RANDOM_H

#include <stdint.h>

#include <random>

/* random_table: 256 colours drawn from a pool of `pool` random colours, so
 * that a small pool gives many duplicates. The fourth byte is random too. */
void random_table(uint8_t *table, std::mt19937 &rng, int pool);

/* random_locks: each entry locked with probability percent / 100, with a
 * random nonzero lock byte. */
void random_locks(uint8_t *locks, std::mt19937 &rng, int percent);

#endif
