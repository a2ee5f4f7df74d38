/* slots_plain.h: the slot operations written the plain way, pixel by pixel
 * and nibble by nibble, for comparison with what the library does. Also a
 * few helpers shared by the slot tests. */
#ifndef QV_TESTS_SLOTS_PLAIN_H
#define QV_TESTS_SLOTS_PLAIN_H

#include <stdint.h>

#include <random>
#include <vector>

#include "fixture.h"
#include "slots/slots.h"

/* plain_keep: slot pixels (w x h, bottom-up) <- the screen at its current
 * position, every pixel tested against the screen's bounds. */
void plain_keep(std::vector<uint8_t> &slot, int32_t w, int32_t h, const screen_rec &s);

/* plain_return: the slot drawn at the screen's current position, skipping
 * key when keyed. */
void plain_return(screen_rec &s, const std::vector<uint8_t> &slot, int32_t w, int32_t h, bool keyed, uint8_t key);

/* plain_rotate: the turned draw by its formulas, each destination pixel on
 * its own, in exact (64-bit) arithmetic. Returns the pixels written. */
int64_t plain_rotate(screen_rec &s, const std::vector<uint8_t> &slot, int32_t w, int32_t h, int32_t cx, int32_t cy,
                     int32_t radius, int32_t a, bool keyed, uint8_t key);

/* plain_encode, plain_decode: the compressed form nibble by nibble. */
std::vector<uint8_t> plain_encode(const std::vector<uint8_t> &pixels);
std::vector<uint8_t> plain_decode(const std::vector<uint8_t> &form);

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
