/* nibbles_ssse3.h: the nibble-run form made and read sixteen pixel bytes a
 * step with byte shuffles, for processors with SSSE3. The same form, byte
 * for byte, as encode_nibbles and decode_nibbles describe (slots.h); plain
 * form and comparison as for nibbles.cpp. */
#ifndef QV_SLOTS_NIBBLES_SSSE3_H
#define QV_SLOTS_NIBBLES_SSSE3_H

#include <stdint.h>

int32_t encode_nibbles_ssse3(const uint8_t *pixels, int32_t n, uint8_t *out);
int32_t decode_nibbles_ssse3(const uint8_t *form, uint8_t *out);

#endif
