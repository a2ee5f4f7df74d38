/* nearest.cpp: nearest-colour search over a screen's colour table.
 *
 * The search runs four entries at a time in SSE2. After colour_clamp every
 * channel difference fits in 16 bits, so multiply-adds of the words
 * (blue, red) and (green, 0) of an entry give its squared distance in
 * 32 bits. A locked entry's distance is raised to 0x7FFFFFFF, which is
 * never taken. The running minima are kept as floats, for SSE2's minps:
 * every distance below 2^24 converts exactly and every other one converts
 * to 2^24 or more, so the least of the floats is exact whenever an entry
 * is taken. The first pass finds the least distance and the lane-wise
 * least of each block of sixteen entries; the second finds the lowest
 * index that has it, which is the entry the one-at-a-time loop keeps,
 * since that loop replaces its choice only on a strictly smaller
 * distance. Nothing is kept from one search to the next. */
#include "nearest.h"

#include <emmintrin.h>

#include "../host/result.h"
#include "../host/state.h"

/* distances4: squared distances of the four entries at e from the query.
 * An entry is the dword red << 16 | green << 8 | blue with the fourth byte
 * on top; masking gives the words (blue, red) and (green, 0) of each entry
 * without moving bytes between lanes, and two shifts drop the fourth byte
 * (they leave the registers free that a second mask would take). */
static inline __m128i distances4(const uint8_t *e, __m128i q_blue_red, __m128i q_green)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(e));
    const __m128i br = _mm_sub_epi16(_mm_and_si128(v, _mm_set1_epi32(0x00FF00FF)), q_blue_red);
    const __m128i g = _mm_sub_epi16(_mm_srli_epi32(_mm_slli_epi32(v, 16), 24), q_green);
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

/* group4: the distances of entries i ... i + 3, each locked one raised. */
static inline __m128i group4(const uint8_t *table, int i, unsigned locked, __m128i q_blue_red, __m128i q_green)
{
    const __m128i raise = _mm_load_si128(reinterpret_cast<const __m128i *>(lock_raise[(locked >> (i & 15)) & 15]));
    return _mm_or_si128(distances4(table + 4 * i, q_blue_red, q_green), raise);
}

/* locks16: one bit per locked entry among entries i ... i + 15. */
static inline unsigned locks16(int i)
{
    const __m128i locks = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pal_lock + i));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(locks, _mm_setzero_si128())));
}

int32_t nearest_color(const uint8_t *table, int32_t r, int32_t g, int32_t b)
{
    r = colour_clamp(r);
    g = colour_clamp(g);
    b = colour_clamp(b);
    const __m128i q_blue_red = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(r) << 16) |
                                                                   (static_cast<uint32_t>(b) & 0xFFFF)));
    const __m128i q_green = _mm_set1_epi32(g & 0xFFFF);
    /* the lane-wise least of each block of sixteen entries, kept so that
     * the second pass finds the block of the least distance at once */
    alignas(16) float block_least[16][4];
    __m128 best = _mm_set1_ps(static_cast<float>(colour_reach));
    for (int k = 0; k < 16; k++) {
        const int i = 16 * k;
        const unsigned locked = locks16(i);
        const __m128 d0 = _mm_cvtepi32_ps(group4(table, i, locked, q_blue_red, q_green));
        const __m128 d1 = _mm_cvtepi32_ps(group4(table, i + 4, locked, q_blue_red, q_green));
        const __m128 d2 = _mm_cvtepi32_ps(group4(table, i + 8, locked, q_blue_red, q_green));
        const __m128 d3 = _mm_cvtepi32_ps(group4(table, i + 12, locked, q_blue_red, q_green));
        const __m128 m = _mm_min_ps(_mm_min_ps(d0, d1), _mm_min_ps(d2, d3));
        _mm_store_ps(block_least[k], m);
        best = _mm_min_ps(best, m);
    }
    best = _mm_min_ps(best, _mm_shuffle_ps(best, best, _MM_SHUFFLE(1, 0, 3, 2)));
    best = _mm_min_ps(best, _mm_shuffle_ps(best, best, _MM_SHUFFLE(2, 3, 0, 1)));
    if (_mm_cvtss_f32(best) >= static_cast<float>(colour_reach))
        return 0;
    /* the first block holding the least distance, then the first entry of
     * it that has it, from its distances computed again */
    int k = 0;
    while (k < 15 && !_mm_movemask_ps(_mm_cmpeq_ps(_mm_load_ps(block_least[k]), best)))
        k++;
    const __m128i least = _mm_cvttps_epi32(best);
    const unsigned locked = locks16(16 * k);
    for (int i = 16 * k; i < 16 * k + 12; i += 4)
        if (const int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(group4(table, i, locked, q_blue_red, q_green), least))))
            return i + __builtin_ctz(static_cast<unsigned>(hits));
    return 16 * k + 12 +
           __builtin_ctz(static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(
               _mm_cmpeq_epi32(group4(table, 16 * k + 12, locked, q_blue_red, q_green), least)))));
}

/* seek_resid: reports the index nearest_color finds for (r, g, b). */
int32_t seek_resid(const screen_rec *s, int32_t r, int32_t g, int32_t b)
{
    return report(nearest_color(s->pal_table, r, g, b));
}
