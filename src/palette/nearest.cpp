/* nearest.cpp: nearest-colour search over a screen's colour table.
 *
 * The search runs four entries at a time in SSE2. After colour_clamp every
 * channel difference fits in 16 bits, so one multiply-add of the words
 * (blue, green) and (red, 0) of an entry gives its squared distance in two
 * 32-bit halves. A locked entry's distance is raised to 0x7FFFFFFF, which is
 * never taken. The first pass finds the least distance; the second finds
 * the lowest index that has it, which is the entry the one-at-a-time loop
 * keeps, since that loop replaces its choice only on a strictly smaller
 * distance. Nothing is kept from one search to the next. */
#include "nearest.h"

#include <emmintrin.h>

#include "../host/result.h"
#include "../host/state.h"

/* min_epi32: the smaller of each pair of signed 32-bit lanes. */
static inline __m128i min_epi32(__m128i a, __m128i b)
{
    const __m128i lt = _mm_cmplt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(lt, a), _mm_andnot_si128(lt, b));
}

/* distances4: squared distances of the four entries at e from the query. */
static inline __m128i distances4(const uint8_t *e, __m128i query)
{
    const __m128i zero = _mm_setzero_si128();
    /* the fourth byte of each entry is not a colour: cleared before use */
    const __m128i colours = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(e)),
                                          _mm_set1_epi32(0x00FFFFFF));
    const __m128i d01 = _mm_sub_epi16(_mm_unpacklo_epi8(colours, zero), query);
    const __m128i d23 = _mm_sub_epi16(_mm_unpackhi_epi8(colours, zero), query);
    /* [bg0, r0, bg1, r1] and [bg2, r2, bg3, r3]: halves regrouped by a
     * shuffle of the bit patterns (no arithmetic on floats) and added */
    const __m128 s01 = _mm_castsi128_ps(_mm_madd_epi16(d01, d01));
    const __m128 s23 = _mm_castsi128_ps(_mm_madd_epi16(d23, d23));
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(s01, s23, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(s01, s23, _MM_SHUFFLE(3, 1, 3, 1))));
}

int32_t nearest_color(const uint8_t *table, int32_t r, int32_t g, int32_t b)
{
    r = colour_clamp(r);
    g = colour_clamp(g);
    b = colour_clamp(b);
    const __m128i query = _mm_setr_epi16(static_cast<int16_t>(b), static_cast<int16_t>(g), static_cast<int16_t>(r),
                                         0, static_cast<int16_t>(b), static_cast<int16_t>(g),
                                         static_cast<int16_t>(r), 0);
    const __m128i zero = _mm_setzero_si128();
    alignas(16) int32_t dist[256];
    __m128i best = _mm_set1_epi32(colour_reach);
    for (int i = 0; i < 256; i += 16) {
        /* each lock byte widened to a lane of 0x7FFFFFFF (locked) or 0 */
        const __m128i locked = _mm_xor_si128(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pal_lock + i)), zero),
            _mm_cmpeq_epi8(zero, zero));
        const __m128i lo = _mm_unpacklo_epi8(locked, locked), hi = _mm_unpackhi_epi8(locked, locked);
        const __m128i raise[4] = {
            _mm_srli_epi32(_mm_unpacklo_epi16(lo, lo), 1), _mm_srli_epi32(_mm_unpackhi_epi16(lo, lo), 1),
            _mm_srli_epi32(_mm_unpacklo_epi16(hi, hi), 1), _mm_srli_epi32(_mm_unpackhi_epi16(hi, hi), 1)};
        for (int j = 0; j < 4; j++) {
            const __m128i d = _mm_or_si128(distances4(table + 4 * (i + 4 * j), query), raise[j]);
            _mm_store_si128(reinterpret_cast<__m128i *>(dist + i + 4 * j), d);
            best = min_epi32(best, d);
        }
    }
    best = min_epi32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
    best = min_epi32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
    if (_mm_cvtsi128_si32(best) >= colour_reach)
        return 0;
    for (int i = 0; i < 256; i += 16) {
        const __m128i *v = reinterpret_cast<const __m128i *>(dist + i);
        const __m128i e01 = _mm_packs_epi32(_mm_cmpeq_epi32(v[0], best), _mm_cmpeq_epi32(v[1], best));
        const __m128i e23 = _mm_packs_epi32(_mm_cmpeq_epi32(v[2], best), _mm_cmpeq_epi32(v[3], best));
        if (const int hits = _mm_movemask_epi8(_mm_packs_epi16(e01, e23)))
            return i + __builtin_ctz(static_cast<unsigned>(hits));
    }
    return 0; /* not reached: the least distance belongs to some entry */
}

/* seek_resid: reports the index nearest_color finds for (r, g, b). */
int32_t seek_resid(const screen_rec *s, int32_t r, int32_t g, int32_t b)
{
    return report(nearest_color(s->pal_table, r, g, b));
}
