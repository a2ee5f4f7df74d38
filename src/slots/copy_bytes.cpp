/* copy_bytes.cpp: block copies, sixteen or thirty-two bytes a step.
 *
 * A block of 16 bytes or more starts and ends with an unaligned vector,
 * overlapping the middle, which is stored aligned: the stores never cross
 * a cache line, which older processors pay for on every one. */
#include "copy_bytes.h"

#include <string.h>

#include <immintrin.h>

#include "../base/cpu.h"

/* copy_short: n < 16 bytes, as two overlapping words of the widest size
 * that fits. */
static inline void copy_short(uint8_t *dst, const uint8_t *src, size_t n)
{
    if (n >= 8) {
        uint64_t a, b;
        memcpy(&a, src, 8);
        memcpy(&b, src + n - 8, 8);
        memcpy(dst, &a, 8);
        memcpy(dst + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        memcpy(&a, src, 4);
        memcpy(&b, src + n - 4, 4);
        memcpy(dst, &a, 4);
        memcpy(dst + n - 4, &b, 4);
    } else {
        for (size_t i = 0; i < n; i++)
            dst[i] = src[i];
    }
}

static void copy_sse2(uint8_t *dst, const uint8_t *src, size_t n)
{
    if (n < 16) {
        copy_short(dst, src, n);
        return;
    }
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + n - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), head);
    const size_t skip = 16 - (reinterpret_cast<uintptr_t>(dst) & 15);
    size_t i = skip;
    for (; i + 64 <= n; i += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 48));
        _mm_store_si128(reinterpret_cast<__m128i *>(dst + i), a);
        _mm_store_si128(reinterpret_cast<__m128i *>(dst + i + 16), b);
        _mm_store_si128(reinterpret_cast<__m128i *>(dst + i + 32), c);
        _mm_store_si128(reinterpret_cast<__m128i *>(dst + i + 48), d);
    }
    for (; i + 16 <= n; i += 16)
        _mm_store_si128(reinterpret_cast<__m128i *>(dst + i),
                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + n - 16), tail);
}

__attribute__((target("avx2"))) static void copy_avx2(uint8_t *dst, const uint8_t *src, size_t n)
{
    if (n < 64) {
        copy_sse2(dst, src, n);
        return;
    }
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src));
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + n - 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), head);
    const size_t skip = 32 - (reinterpret_cast<uintptr_t>(dst) & 31);
    size_t i = skip;
    for (; i + 128 <= n; i += 128) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 32));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 64));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 96));
        _mm256_store_si256(reinterpret_cast<__m256i *>(dst + i), a);
        _mm256_store_si256(reinterpret_cast<__m256i *>(dst + i + 32), b);
        _mm256_store_si256(reinterpret_cast<__m256i *>(dst + i + 64), c);
        _mm256_store_si256(reinterpret_cast<__m256i *>(dst + i + 96), d);
    }
    for (; i + 32 <= n; i += 32)
        _mm256_store_si256(reinterpret_cast<__m256i *>(dst + i),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + n - 32), tail);
}

/* copy_avx2_strings: blocks of a megabyte or more, twice the L2 cache of
 * common processors and so bound for the L3 or memory, by rep movsb on a
 * processor with fast strings, whose whole-line writes skip the reads for
 * ownership that vector stores make; smaller blocks by the AVX2 form. */
enum { strings_from = 1 << 20 };

__attribute__((target("avx2"))) static void copy_avx2_strings(uint8_t *dst, const uint8_t *src, size_t n)
{
    if (n < strings_from) {
        copy_avx2(dst, src, n);
        return;
    }
    __asm__ volatile("rep movsb" : "+D"(dst), "+S"(src), "+c"(n) : : "memory");
}

/* The row loops inside each form, so that a small sprite pays no call per
 * row; rows of 16 to 32 bytes, the common small sprites, are two
 * overlapping vectors each. */
static void rows_sse2(uint8_t *dst, int32_t dst_step, const uint8_t *src, int32_t src_step, size_t len, int32_t rows)
{
    if (len < 16 || len > 32) {
        for (int32_t r = 0; r < rows; r++, dst += dst_step, src += src_step)
            copy_sse2(dst, src, len);
        return;
    }
    for (int32_t r = 0; r < rows; r++, dst += dst_step, src += src_step) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + len - 16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), a);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + len - 16), b);
    }
}

/* rows_avx2: rows of a sprite's width (up to 64 bytes) as one or two
 * overlapping unaligned vectors each, wider ones by the block copy. */
__attribute__((target("avx2"))) static void rows_avx2(uint8_t *dst, int32_t dst_step, const uint8_t *src,
                                                      int32_t src_step, size_t len, int32_t rows)
{
    if (len < 16 || len > 64) {
        for (int32_t r = 0; r < rows; r++, dst += dst_step, src += src_step)
            copy_avx2(dst, src, len);
    } else if (len <= 32) {
        for (int32_t r = 0; r < rows; r++, dst += dst_step, src += src_step) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + len - 16));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), a);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + len - 16), b);
        }
    } else {
        for (int32_t r = 0; r < rows; r++, dst += dst_step, src += src_step) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + len - 32));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + len - 32), b);
        }
    }
}

void (*copy_bytes)(uint8_t *dst, const uint8_t *src, size_t n) = copy_sse2;
void (*copy_rows)(uint8_t *dst, int32_t dst_step, const uint8_t *src, int32_t src_step, size_t len,
                  int32_t rows) = rows_sse2;

void copy_bytes_select(int path)
{
    copy_bytes = path < cpu_avx2 ? copy_sse2 : cpu_fast_strings() ? copy_avx2_strings : copy_avx2;
    copy_rows = path >= cpu_avx2 ? rows_avx2 : rows_sse2;
}
