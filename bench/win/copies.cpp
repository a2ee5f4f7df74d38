/* copies.cpp: the fastest copies of whole screens this process can make,
 * the yardstick of keeping and drawing back: the CRT's memcpy, rep movsb
 * and a plain SSE2 loop; memset; and memset of a block fresh from the C
 * heap, freed again, as a slot command takes and gives back its blocks: the
 * cost of the block's first touch beside the memset of a warm one. Items
 * are bytes. */
#include <stdlib.h>
#include <emmintrin.h>
#include <stdio.h>

#include "host.h"
#include "timing.h"

static void copy_movsb(uint8_t *d, const uint8_t *s, size_t n)
{
    __asm__ volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
}

static void copy_sse2(uint8_t *d, const uint8_t *s, size_t n)
{
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + 32));
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + 48));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), a);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i + 16), b);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i + 32), c);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i + 48), e);
    }
    for (; i < n; i++)
        d[i] = s[i];
}

static void screen_copies(const char *tag, int32_t w, int32_t h)
{
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<uint8_t> src(n, 1), dst(n);
    char name[64];
    snprintf(name, sizeof name, "memcpy_%s/ref", tag);
    measure(name, n, [&] {
        memcpy(dst.data(), src.data(), n);
        __asm__ volatile("" : : "r"(dst.data()) : "memory");
    });
    snprintf(name, sizeof name, "movsb_%s/ref", tag);
    measure(name, n, [&] { copy_movsb(dst.data(), src.data(), n); });
    snprintf(name, sizeof name, "sse2_%s/ref", tag);
    measure(name, n, [&] {
        copy_sse2(dst.data(), src.data(), n);
        __asm__ volatile("" : : "r"(dst.data()) : "memory");
    });
    uint8_t c = 0;
    snprintf(name, sizeof name, "memset_%s/ref", tag);
    measure(name, n, [&] {
        memset(dst.data(), ++c, n);
        __asm__ volatile("" : : "r"(dst.data()) : "memory");
    });
    snprintf(name, sizeof name, "fresh_%s/ref", tag);
    measure(name, n, [&] {
        uint8_t *p = static_cast<uint8_t *>(malloc(n));
        memset(p, ++c, n);
        __asm__ volatile("" : : "r"(p) : "memory");
        free(p);
    });
}

void run_copies()
{
    screen_copies("640", 640, 480);
    screen_copies("1920", 1920, 1080);
}
