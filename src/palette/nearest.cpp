/* nearest.cpp: nearest-colour search over a screen's colour table.
 *
 * The search runs in SSE2 integer arithmetic. After colour_clamp every
 * channel difference fits in 16 bits, so multiply-adds of the words
 * (blue, red) and (green, 0) of an entry give its squared distance d in 32
 * bits, four entries at a time.
 *
 * The first pass packs the distances to 16 bits with signed saturation, so
 * a key is d itself below 32767 and 32767 for every greater d, eight keys a
 * vector; a locked entry's key is raised to 32767. A least key below 32767
 * is the least distance, exactly; the lowest index that has it is the
 * entry the plain one-at-a-time loop (plain_nearest, nearest.h) keeps,
 * since that loop replaces its choice only on a strictly smaller distance,
 * and it is found from the least key
 * of each block of sixteen entries and the keys kept from the first pass.
 * When every key is 32767 the search is run again on the 32-bit distances,
 * each lowered by 32768 or, for a locked entry, raised by 2^30, with the
 * same two steps. Nothing is kept from one search to the next. */
#include "nearest.h"

#include <emmintrin.h>

#include "lock.h"
#include "../base/result.h"

/* distances4: squared distances of the four entries at e from the query.
 * An entry is the dword red << 16 | green << 8 | blue with the fourth byte
 * on top; masking gives the words (blue, red) and (green, 0) of each entry
 * without moving bytes between lanes, and two shifts drop the fourth byte
 * (they leave the registers free that a second mask would take). */
static inline __m128i distances4(const uint8_t *e, __m128i q_blue_red, __m128i q_green)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(e));
    const __m128i br = _mm_sub_epi16(_mm_and_si128(v, _mm_set1_epi32(0x00FF00FF)), q_blue_red);
    const __m128i g = _mm_sub_epi16(_mm_and_si128(_mm_srli_epi32(v, 8), _mm_set1_epi32(0xFF)), q_green);
    return _mm_add_epi32(_mm_madd_epi16(br, br), _mm_madd_epi16(g, g));
}

/* key_shift: for each pattern of four lock bits, what is added to the four
 * distances: -32768 for a free entry, 2^30 for a locked one. The table is
 * laid out as a grid, one pattern a cell, which clang-format would undo. */
/* clang-format off */
#define QV_R(k, l) (((k) >> (l)) & 1 ? 0x40000000 : -32768)
#define QV_ROW(k) {QV_R(k, 0), QV_R(k, 1), QV_R(k, 2), QV_R(k, 3)}
alignas(16) static const int32_t key_shift[16][4] = {
    QV_ROW(0),  QV_ROW(1),  QV_ROW(2),  QV_ROW(3),  QV_ROW(4),  QV_ROW(5),  QV_ROW(6),  QV_ROW(7),
    QV_ROW(8),  QV_ROW(9),  QV_ROW(10), QV_ROW(11), QV_ROW(12), QV_ROW(13), QV_ROW(14), QV_ROW(15)};
#undef QV_ROW
#undef QV_R
/* clang-format on */

/* The query as the words the distances subtract. */
struct query {
    __m128i blue_red, green;
};

/* group4: the shifted distances of entries i ... i + 3. */
static inline __m128i group4(const uint8_t *table, int i, unsigned locked, const query &q)
{
    const __m128i shift = _mm_load_si128(reinterpret_cast<const __m128i *>(key_shift[(locked >> (i & 15)) & 15]));
    return _mm_add_epi32(distances4(table + 4 * i, q.blue_red, q.green), shift);
}

/* lock_top: for each pattern of eight lock bits, the key lanes to raise. */
struct lock_rows {
    int16_t row[256][8];
};
static constexpr lock_rows make_lock_rows()
{
    lock_rows t{};
    for (int k = 0; k < 256; k++)
        for (int l = 0; l < 8; l++)
            t.row[k][l] = (k >> l) & 1 ? 0x7FFF : 0;
    return t;
}
alignas(16) static constexpr lock_rows lock_top = make_lock_rows();

/* keys8: the 16-bit keys of entries i ... i + 7, in order. */
static inline __m128i keys8(const uint8_t *table, int i, unsigned locked, const query &q)
{
    const __m128i raise = _mm_load_si128(reinterpret_cast<const __m128i *>(lock_top.row[(locked >> (i & 15)) & 255]));
    return _mm_or_si128(_mm_packs_epi32(distances4(table + 4 * i, q.blue_red, q.green),
                                        distances4(table + 4 * i + 16, q.blue_red, q.green)),
                        raise);
}

/* locks16: one bit per locked entry among entries i ... i + 15. */
static inline unsigned locks16(int i)
{
    const __m128i locks = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pal_state.pal_lock + i));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(locks, _mm_setzero_si128())));
}

/* least32: the lane-wise least of two vectors of shifted distances; the
 * signed comparison orders them, all lying in -32768 ... 2^31 - 1. */
static inline __m128i least32(__m128i a, __m128i b)
{
    const __m128i a_above = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(a_above, b), _mm_andnot_si128(a_above, a));
}

/* hits: a bit per byte of the lanes of v equal to those of least. */
static inline unsigned hits16(__m128i v, __m128i least)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, least)));
}
static inline unsigned hits32(__m128i v, __m128i least)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(v, least)));
}

/* nearest_wide: the search on the 32-bit values, for a least distance of
 * 65535 or more. */
static int32_t nearest_wide(const uint8_t *table, const query &q)
{
    alignas(16) int32_t block_least[16][4];
    __m128i best = _mm_set1_epi32(colour_reach - 32768);
    for (int k = 0; k < 16; k++) {
        const int i = 16 * k;
        const unsigned locked = locks16(i);
        const __m128i m = least32(least32(group4(table, i, locked, q), group4(table, i + 4, locked, q)),
                                  least32(group4(table, i + 8, locked, q), group4(table, i + 12, locked, q)));
        _mm_store_si128(reinterpret_cast<__m128i *>(block_least[k]), m);
        best = least32(best, m);
    }
    best = least32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
    best = least32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
    if (_mm_cvtsi128_si32(best) >= colour_reach - 32768)
        return 0;
    int k = 0;
    while (k < 15 && !hits32(_mm_load_si128(reinterpret_cast<const __m128i *>(block_least[k])), best))
        k++;
    const unsigned locked = locks16(16 * k);
    for (int i = 16 * k;; i += 4)
        if (const unsigned h = hits32(group4(table, i, locked, q), best))
            return i + static_cast<int32_t>(__builtin_ctz(h) >> 2);
}

/* least_of: the lane-wise least of n block minima. */
template <int n> static inline __m128i least_of(const int16_t (*block_least)[8])
{
    return _mm_min_epi16(least_of<n / 2>(block_least), least_of<n / 2>(block_least + n / 2));
}
template <> inline __m128i least_of<1>(const int16_t (*block_least)[8])
{
    return _mm_load_si128(reinterpret_cast<const __m128i *>(block_least[0]));
}

/* blocks_hit: a byte for each of n block minima (n >= 2), nonzero where a
 * lane equals least. The comparisons are packed down with saturation, which
 * keeps a byte nonzero while any lane of its block matched. */
template <int n> static inline __m128i blocks_hit(const int16_t (*block_least)[8], __m128i least)
{
    return _mm_packs_epi16(blocks_hit<n / 2>(block_least, least), blocks_hit<n / 2>(block_least + n / 2, least));
}
template <> inline __m128i blocks_hit<1>(const int16_t (*block_least)[8], __m128i least)
{
    return _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i *>(block_least[0])), least);
}

int32_t nearest_color(const uint8_t *table, int32_t r, int32_t g, int32_t b)
{
    r = colour_clamp(r);
    g = colour_clamp(g);
    b = colour_clamp(b);
    const query q = {
        _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(b) & 0xFFFF))),
        _mm_set1_epi32(g & 0xFFFF)};
    /* the least key of each block of sixteen entries, kept so that the
     * second step finds the block of the least key at once */
    alignas(16) int16_t block_least[16][8];
    alignas(16) int16_t keys[32][8];
    for (int k = 0; k < 16; k++) {
        const int i = 16 * k;
        const unsigned locked = locks16(i);
        const __m128i lo = keys8(table, i, locked, q), hi = keys8(table, i + 8, locked, q);
        _mm_store_si128(reinterpret_cast<__m128i *>(keys[2 * k]), lo);
        _mm_store_si128(reinterpret_cast<__m128i *>(keys[2 * k + 1]), hi);
        _mm_store_si128(reinterpret_cast<__m128i *>(block_least[k]), _mm_min_epi16(lo, hi));
    }
    __m128i best = least_of<16>(block_least);
    best = _mm_min_epi16(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
    best = _mm_min_epi16(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
    best = _mm_min_epi16(best, _mm_shufflelo_epi16(best, _MM_SHUFFLE(2, 3, 0, 1)));
    best = _mm_shufflelo_epi16(best, 0);
    best = _mm_unpacklo_epi64(best, best);
    if (_mm_cvtsi128_si32(best) == static_cast<int32_t>(0x7FFF7FFF))
        return nearest_wide(table, q);
    const unsigned misses = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(blocks_hit<16>(block_least, best), _mm_setzero_si128())));
    const int i = 16 * static_cast<int>(__builtin_ctz(~misses));
    const unsigned h = hits16(_mm_load_si128(reinterpret_cast<const __m128i *>(keys[i / 8])), best) |
                       hits16(_mm_load_si128(reinterpret_cast<const __m128i *>(keys[i / 8 + 1])), best) << 16;
    return i + static_cast<int32_t>(__builtin_ctz(h) >> 1);
}

/* nearest_search: reports the index nearest_color finds for (r, g, b). */
int32_t nearest_search(const screen_rec *s, int32_t r, int32_t g, int32_t b)
{
    return report(nearest_color(s->pal_table, r, g, b));
}
