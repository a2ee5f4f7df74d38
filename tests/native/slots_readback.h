/* slots_readback.h: what the slot tests read of the module and the heap,
 * and their random screens. */
#ifndef QV_TESTS_SLOTS_READBACK_H
#define QV_TESTS_SLOTS_READBACK_H

#include <stddef.h>
#include <stdint.h>

#include <random>
#include <vector>

#include "fixture.h"
#include "slots/slots.h"

/* slot_bytes: the first n bytes of slot k's pixel buffer. */
std::vector<uint8_t> slot_bytes(int k, size_t n);

/* form_of: the compressed form slot k holds, as long as its map says. */
std::vector<uint8_t> form_of(int k);

/* screen_bytes: all pixels of a test screen. */
std::vector<uint8_t> screen_bytes(test_screen &s);

/* fill_random: every pixel of the screen from the generator, values below
 * `values` (a small count makes runs and repeats). */
void fill_random(test_screen &s, std::mt19937 &rng, int values = 256);

/* block_size: the size the heap block at p was allocated with; 0 when the
 * build cannot tell. */
size_t block_size(const void *p);

#endif
