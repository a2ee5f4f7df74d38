/* check_diff.cpp: finding the bytes where two copies of a screen part. */
#include "check_diff.h"

#include <emmintrin.h>

// Finds where two buffers differ, so callers can step from one differing run to the next. Whole
// 16-byte blocks are compared at once, the lowest clear mask bit giving the first difference; the
// remainder goes bytewise, so nothing past n is read.
uint32_t diff_first(const uint8_t *a, const uint8_t *b, uint32_t from, uint32_t n)
{
    uint32_t i = from;
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        const uint32_t same = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        if (same != 0xFFFFu)
            return i + static_cast<uint32_t>(__builtin_ctz(~same));
    }
    for (; i < n; i++)
        if (a[i] != b[i])
            return i;
    return n;
}

uint32_t diff_run_end(const uint8_t *a, const uint8_t *b, uint32_t from, uint32_t n)
{
    uint32_t i = from + 1, agree = 0;
    for (; i < n && agree < diff_gap; i++)
        agree = a[i] == b[i] ? agree + 1 : 0;
    // If bytes 11 to 18 agree after from = 10, i stops at 19 and the run ends at 11.
    return agree == diff_gap ? i - diff_gap : i;
}
