/* deflate.h: a zlib stream of one deflate block with the fixed codes. */
#ifndef QV_PLAY_DEFLATE_H
#define QV_PLAY_DEFLATE_H

#include <stdint.h>

#include <vector>

/* zlib_fixed: `raw` compressed with back references to one pixel (three
 * bytes) before and to one row (`row_bytes`) before, the repeats of a
 * magnified picture; matches are taken greedily, so the output depends on
 * the input alone. */
std::vector<uint8_t> zlib_fixed(const std::vector<uint8_t> &raw, int row_bytes);

#endif
