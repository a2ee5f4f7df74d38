/* nearest.cpp: nearest-colour search over a screen's colour table.
 *
 * The search runs four entries at a time in SSE2. After colour_clamp every
 * channel difference fits in 16 bits, so multiply-adds of the words
 * (blue, red) and (green, 0) of an entry give its squared distance in
 * 32 bits. A locked entry's distance is raised to 0x7FFFFFFF, which is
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

/* distances4: squared distances of the four entries at e from the query.
 * An entry is the dword red << 16 | green << 8 | blue with the fourth byte
 * on top; masking gives the words (blue, red) and (green, 0) of each entry
 * without moving bytes between lanes, and the fourth byte is dropped. */
static inline __m128i distances4(const uint8_t *e, __m128i q_blue_red, __m128i q_green)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(e));
    const __m128i br = _mm_sub_epi16(_mm_and_si128(v, _mm_set1_epi32(0x00FF00FF)), q_blue_red);
    const __m128i g = _mm_sub_epi16(_mm_and_si128(_mm_srli_epi32(v, 8), _mm_set1_epi32(0xFF)), q_green);
    return _mm_add_epi32(_mm_madd_epi16(br, br), _mm_madd_epi16(g, g));
}

/* lock_raise: for each pattern of four lock bits, the lanes to raise. */
#define QV_R(k, l) (((k) >> (l)) & 1 ? 0x7FFFFFFF : 0)
#define QV_ROW(k) {QV_R(k, 0), QV_R(k, 1), QV_R(k, 2), QV_R(k, 3)}
alignas(16) static const int32_t lock_raise[16][4] = {
    QV_ROW(0),  QV_ROW(1),  QV_ROW(2),  QV_ROW(3),  QV_ROW(4),  QV_ROW(5),  QV_ROW(6),  QV_ROW(7),
    QV_ROW(8),  QV_ROW(9),  QV_ROW(10), QV_ROW(11), QV_ROW(12), QV_ROW(13), QV_ROW(14), QV_ROW(15)};
#undef QV_ROW
#undef QV_R

/* group4: the distances of entries i ... i + 3, each locked one raised,
 * stored in dist. */
static inline __m128i group4(const uint8_t *table, int i, unsigned locked, __m128i q_blue_red, __m128i q_green,
                             int32_t *dist)
{
    const __m128i raise = _mm_load_si128(reinterpret_cast<const __m128i *>(lock_raise[(locked >> (i & 15)) & 15]));
    const __m128i d = _mm_or_si128(distances4(table + 4 * i, q_blue_red, q_green), raise);
    _mm_store_si128(reinterpret_cast<__m128i *>(dist + i), d);
    return d;
}

int32_t nearest_color(const uint8_t *table, int32_t r, int32_t g, int32_t b)
{
    r = colour_clamp(r);
    g = colour_clamp(g);
    b = colour_clamp(b);
    const __m128i q_blue_red = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(r) << 16) |
                                                                   (static_cast<uint32_t>(b) & 0xFFFF)));
    const __m128i q_green = _mm_set1_epi32(g & 0xFFFF);
    const __m128i zero = _mm_setzero_si128();
    alignas(16) int32_t dist[256];
    /* four running minima, one per group of four entries, so that no
     * group waits for the one before it */
    __m128i best0 = _mm_set1_epi32(colour_reach), best1 = best0, best2 = best0, best3 = best0;
    for (int i = 0; i < 256; i += 16) {
        const __m128i locks = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pal_lock + i));
        const unsigned locked = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(locks, zero)));
        best0 = min_epi32(best0, group4(table, i, locked, q_blue_red, q_green, dist));
        best1 = min_epi32(best1, group4(table, i + 4, locked, q_blue_red, q_green, dist));
        best2 = min_epi32(best2, group4(table, i + 8, locked, q_blue_red, q_green, dist));
        best3 = min_epi32(best3, group4(table, i + 12, locked, q_blue_red, q_green, dist));
    }
    __m128i least = min_epi32(min_epi32(best0, best1), min_epi32(best2, best3));
    least = min_epi32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    least = min_epi32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
    if (_mm_cvtsi128_si32(least) >= colour_reach)
        return 0;
    for (int i = 0; i < 256; i += 16) {
        const __m128i *v = reinterpret_cast<const __m128i *>(dist + i);
        const __m128i e01 = _mm_packs_epi32(_mm_cmpeq_epi32(v[0], least), _mm_cmpeq_epi32(v[1], least));
        const __m128i e23 = _mm_packs_epi32(_mm_cmpeq_epi32(v[2], least), _mm_cmpeq_epi32(v[3], least));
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
