/* keyed_row.cpp: the transparent row copy, sixteen pixels a step. */
#include "keyed_row.h"

#include <emmintrin.h>

void copy_row_keyed(uint8_t *dst, const uint8_t *src, int32_t len, uint8_t key)
{
    const __m128i k = _mm_set1_epi8(static_cast<char>(key));
    int32_t i = 0;
    for (; i + 16 <= len; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i hole = _mm_cmpeq_epi8(v, k);
        const int mask = _mm_movemask_epi8(hole);
        __m128i *d = reinterpret_cast<__m128i *>(dst + i);
        if (mask == 0) {
            _mm_storeu_si128(d, v);
        } else if (mask != 0xFFFF) {
            /* A mixed step writes the screen's own bytes back under the
             * holes: every byte ends as the pixel-by-pixel copy leaves it. */
            const __m128i old = _mm_loadu_si128(d);
            _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(hole, old), _mm_andnot_si128(hole, v)));
        }
    }
    for (; i < len; i++)
        if (src[i] != key)
            dst[i] = src[i];
}
