/* slots_plain.h: the slot operations written the plain way, pixel by pixel
 * and nibble by nibble, for comparison with what the library does
 * (slots_paths_test.cpp on every processor path, slots_store_test.cpp,
 * slots_rotate_test.cpp, slots_compress_test.cpp) and as the benchmarks'
 * baseline. */
#ifndef QV_TESTS_SLOTS_PLAIN_H
#define QV_TESTS_SLOTS_PLAIN_H

#include <stdint.h>

#include <vector>

#include "base/screen.h"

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

#endif
