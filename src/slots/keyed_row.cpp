/* keyed_row.cpp: the transparent row copy, a vector a step.
 *
 * Every step blends source and screen under the key's mask and stores the
 * whole vector, holes included (they get the screen's own bytes back), so
 * that a sprite's ragged edges cost no mispredicted branches. A blend is
 * idempotent: a step may overlap the one before, so a row of at least one
 * vector ends with a vector flush with its end instead of a byte loop. */
#include "keyed_row.h"

#include <immintrin.h>

#include "../base/cpu.h"

static inline void blend16(uint8_t *dst, const uint8_t *src, __m128i k)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst));
    const __m128i hole = _mm_cmpeq_epi8(v, k);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst),
                     _mm_or_si128(_mm_and_si128(hole, old), _mm_andnot_si128(hole, v)));
}

/* blend16_zero: blend16 for key 0, whose holes hold zero bytes already, so
 * that the source needs no mask of its own: two logic steps, not three. */
static inline void blend16_zero(uint8_t *dst, const uint8_t *src)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst));
    const __m128i hole = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_or_si128(v, _mm_and_si128(hole, old)));
}

/* blend8: eight pixels in the low halves of the registers. */
static inline void blend8(uint8_t *dst, const uint8_t *src, __m128i k)
{
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(src));
    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(dst));
    const __m128i hole = _mm_cmpeq_epi8(v, k);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(dst),
                     _mm_or_si128(_mm_and_si128(hole, old), _mm_andnot_si128(hole, v)));
}

/* keyed_short: fewer than 16 pixels. */
static inline void keyed_short(uint8_t *dst, const uint8_t *src, int32_t len, uint8_t key, __m128i k)
{
    if (len >= 8) {
        blend8(dst, src, k);
        blend8(dst + len - 8, src + len - 8, k);
        return;
    }
    for (int32_t i = 0; i < len; i++)
        dst[i] = src[i] == key ? dst[i] : src[i];
}

/* step16: blend16, or blend16_zero when zero_key says the key is 0. */
template <bool zero_key> static inline void step16(uint8_t *dst, const uint8_t *src, __m128i k)
{
    if (zero_key)
        blend16_zero(dst, src);
    else
        blend16(dst, src, k);
}

/* row_steps: a row of at least 16 pixels. */
template <bool zero_key> static inline void row_steps(uint8_t *dst, const uint8_t *src, int32_t len, __m128i k)
{
    int32_t i = 0;
    for (; i + 16 <= len; i += 16)
        step16<zero_key>(dst + i, src + i, k);
    if (i < len)
        step16<zero_key>(dst + len - 16, src + len - 16, k);
}

static void keyed_sse2(uint8_t *dst, const uint8_t *src, int32_t len, uint8_t key)
{
    const __m128i k = _mm_set1_epi8(static_cast<char>(key));
    if (len < 16)
        keyed_short(dst, src, len, key, k);
    else if (key == 0)
        row_steps<true>(dst, src, len, k);
    else
        row_steps<false>(dst, src, len, k);
}

__attribute__((target("avx2"))) static void keyed_avx2(uint8_t *dst, const uint8_t *src, int32_t len, uint8_t key)
{
    if (len < 32) {
        keyed_sse2(dst, src, len, key);
        return;
    }
    const __m256i k = _mm256_set1_epi8(static_cast<char>(key));
    int32_t i = 0;
    for (;; i += 32) {
        if (i + 32 > len)
            i = len - 32;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
        const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), _mm256_blendv_epi8(v, old, _mm256_cmpeq_epi8(v, k)));
        if (i + 32 == len)
            break;
    }
}

/* rows_of: rows of at least 16 pixels, the key broadcast once for all of
 * them; rows of 16 to 32 pixels, the common small sprites, take two
 * overlapping steps each and no inner loop. */
template <bool zero_key>
static void rows_of(uint8_t *dst, int32_t dst_step, const uint8_t *src, int32_t src_step, int32_t len, int32_t rows,
                    uint8_t key)
{
    const __m128i k = _mm_set1_epi8(static_cast<char>(key));
    if (len <= 32) {
        const int32_t tail = len - 16;
        for (; rows > 0; rows--, dst += dst_step, src += src_step) {
            step16<zero_key>(dst, src, k);
            step16<zero_key>(dst + tail, src + tail, k);
        }
        return;
    }
    for (; rows > 0; rows--, dst += dst_step, src += src_step)
        row_steps<zero_key>(dst, src, len, k);
}

/* The row loop inside each form, so that a small sprite pays no call per
 * row. */
static void rows_sse2(uint8_t *dst, int32_t dst_step, const uint8_t *src, int32_t src_step, int32_t len, int32_t rows,
                      uint8_t key)
{
    if (len < 16) {
        for (int32_t r = 0; r < rows; r++, dst += dst_step, src += src_step)
            keyed_sse2(dst, src, len, key);
    } else if (key == 0) {
        rows_of<true>(dst, dst_step, src, src_step, len, rows, key);
    } else {
        rows_of<false>(dst, dst_step, src, src_step, len, rows, key);
    }
}

/* blend32: thirty-two pixels, the AVX2 step. */
__attribute__((target("avx2"))) static inline void blend32(uint8_t *dst, const uint8_t *src, __m256i k)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src));
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), _mm256_blendv_epi8(v, old, _mm256_cmpeq_epi8(v, k)));
}

/* rows_avx2: the key broadcast once for all rows, and each row's steps
 * chosen by its length once: sprites of 16 to 32 pixels a row, the common
 * small ones, take two overlapping 16-pixel steps. */
__attribute__((target("avx2"))) static void rows_avx2(uint8_t *dst, int32_t dst_step, const uint8_t *src,
                                                      int32_t src_step, int32_t len, int32_t rows, uint8_t key)
{
    if (len < 16) {
        rows_sse2(dst, dst_step, src, src_step, len, rows, key);
        return;
    }
    const __m256i k = _mm256_set1_epi8(static_cast<char>(key));
    const __m128i k16 = _mm256_castsi256_si128(k);
    if (len <= 32) {
        for (int32_t r = 0; r < rows; r++, dst += dst_step, src += src_step) {
            if (len == 32) {
                blend32(dst, src, k);
            } else {
                blend16(dst, src, k16);
                blend16(dst + len - 16, src + len - 16, k16);
            }
        }
        return;
    }
    for (int32_t r = 0; r < rows; r++, dst += dst_step, src += src_step) {
        int32_t i = 0;
        for (; i + 32 <= len; i += 32)
            blend32(dst + i, src + i, k);
        if (i < len)
            blend32(dst + len - 32, src + len - 32, k);
    }
}

void (*copy_row_keyed)(uint8_t *dst, const uint8_t *src, int32_t len, uint8_t key) = keyed_sse2;
void (*copy_rows_keyed)(uint8_t *dst, int32_t dst_step, const uint8_t *src, int32_t src_step, int32_t len, int32_t rows,
                        uint8_t key) = rows_sse2;

void keyed_row_select(int path)
{
    copy_row_keyed = path >= cpu_avx2 ? keyed_avx2 : keyed_sse2;
    copy_rows_keyed = path >= cpu_avx2 ? rows_avx2 : rows_sse2;
}
