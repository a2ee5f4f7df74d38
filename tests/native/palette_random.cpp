/* palette_random.cpp: random colour tables and locks. */
#include "palette_random.h"

// The pool must be from 1 to 256: 0 would divide by zero in the draw below, and more would overrun
// the colours array.
void random_table(uint8_t *table, std::mt19937 &rng, int pool)
{
    uint8_t colours[256][3];
    for (int k = 0; k < pool; k++)
        for (int ch = 0; ch < 3; ch++)
            colours[k][ch] = static_cast<uint8_t>(rng());
    for (int i = 0; i < 256; i++) {
        const uint8_t *c = colours[rng() % pool];
        table[4 * i] = c[0];
        table[4 * i + 1] = c[1];
        table[4 * i + 2] = c[2];
        table[4 * i + 3] = static_cast<uint8_t>(rng());
    }
}

void random_locks(uint8_t *locks, std::mt19937 &rng, int percent)
{
    // The draw is from 0 to 99, so 0 percent locks nothing and 100 percent locks all 256 entries.
    for (int i = 0; i < 256; i++)
        locks[i] = static_cast<int>(rng() % 100) < percent ? static_cast<uint8_t>(1 + rng() % 255) : 0;
}
