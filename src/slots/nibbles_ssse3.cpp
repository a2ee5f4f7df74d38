/* nibbles_ssse3.cpp: the nibble-run form with byte shuffles.
 *
 * Making it: sixteen pixel bytes become 32 nibbles, one a byte, in image
 * order; comparing them with themselves moved on by one gives the map
 * (four bytes at once), and a shuffle per eight nibbles, looked up by the
 * eight map bits, packs the new ones together. They go into a small buffer
 * of one nibble a byte, 1024 pixels at a time, which is then folded two
 * nibbles to a stream byte. Nothing waits on a branch or on the byte
 * before: the only chain is the buffer position, one addition a step.
 *
 * Reading it: the nibbles of four pixels are the stream nibbles from the
 * last one used (the nibble before the group, which the first repeats)
 * on; a shuffle looked up by the map byte spreads them onto the eight
 * places, and the next group starts as many stream nibbles on as the map
 * byte has zero bits. */
#include "nibbles_ssse3.h"

#include <string.h>

#include <tmmintrin.h>

/* pack_plan: for eight nibbles whose keep bits (bit t: nibble t is new)
 * are the index, the places of the kept ones in order, and their count. */
struct pack_plans {
    uint8_t order[256][8];
    uint8_t count[256];
};

static constexpr pack_plans make_pack_plans()
{
    pack_plans p{};
    for (int g = 0; g < 256; g++) {
        int c = 0;
        for (int t = 0; t < 8; t++)
            if (g >> t & 1)
                p.order[g][c++] = static_cast<uint8_t>(t);
        for (int t = c; t < 8; t++)
            p.order[g][t] = 0x80;
        p.count[g] = static_cast<uint8_t>(c);
    }
    return p;
}

alignas(16) static constexpr pack_plans pack = make_pack_plans();

/* spread_plan: for a map byte (most significant bit first, 1: repeats),
 * which window nibble each of the eight nibbles takes: window nibble 0 is
 * the stream nibble before the group, z the z-th after it. The second
 * table is the first moved on by one, for a window that starts a nibble
 * early (the group's stream position is odd). */
struct spread_plans {
    uint8_t at[2][256][8];
    uint8_t used[256];
};

static constexpr spread_plans make_spread_plans()
{
    spread_plans p{};
    for (int g = 0; g < 256; g++) {
        int z = 0;
        for (int t = 0; t < 8; t++) {
            if (!(g >> (7 - t) & 1))
                z++;
            p.at[0][g][t] = static_cast<uint8_t>(z);
            p.at[1][g][t] = static_cast<uint8_t>(z + 1);
        }
        p.used[g] = static_cast<uint8_t>(z);
    }
    return p;
}

alignas(16) static constexpr spread_plans spread = make_spread_plans();

enum { chunk = 1024 };

/* fold: pairs of nibbles (one a byte) into stream bytes, high half first:
 * pairs bytes from nb into out, a vector flush with the end for the last
 * ones, so nothing is written past them. */
__attribute__((target("ssse3"))) static void fold(const uint8_t *nb, int32_t pairs, uint8_t *out)
{
    const __m128i weights = _mm_set1_epi16(0x0110); /* 16 for the high nibble, 1 for the low */
    int32_t i = 0;
    if (pairs >= 16) {
        for (;; i += 16) {
            if (i + 16 > pairs)
                i = pairs - 16;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(nb + 2 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(nb + 2 * i + 16));
            const __m128i v = _mm_packus_epi16(_mm_maddubs_epi16(a, weights), _mm_maddubs_epi16(b, weights));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), v);
            if (i + 16 == pairs)
                return;
        }
    }
    for (; i < pairs; i++)
        out[i] = static_cast<uint8_t>(nb[2 * i] << 4 | nb[2 * i + 1]);
}

__attribute__((target("ssse3"))) int32_t encode_nibbles_ssse3(const uint8_t *pixels, int32_t n, uint8_t *out)
{
    out[0] = static_cast<uint8_t>(n);
    out[1] = static_cast<uint8_t>(n >> 8);
    out[2] = static_cast<uint8_t>(n >> 16);
    out[3] = static_cast<uint8_t>(n >> 24);
    uint8_t *map = out + 4;
    const int32_t m = n / 4 + 1;
    uint8_t *at = map + m;
    /* the nibbles not yet in the stream: at most one carried over, a
     * chunk's worth, and room for the last eight-byte store */
    alignas(16) uint8_t nb[2 * chunk + 32];
    int32_t p = 0;
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i mirror = _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    __m128i before = _mm_set1_epi8(static_cast<char>(0xFF)); /* byte 15: matches no nibble */
    const int32_t whole = n & ~15;
    int32_t j = 0;
    while (j < whole) {
        const int32_t end = whole - j > chunk ? j + chunk : whole;
        for (; j < end; j += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + j));
            const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), low), lo = _mm_and_si128(v, low);
            const __m128i n0 = _mm_unpacklo_epi8(hi, lo), n1 = _mm_unpackhi_epi8(hi, lo);
            const __m128i e0 = _mm_cmpeq_epi8(n0, _mm_alignr_epi8(n0, before, 15));
            const __m128i e1 = _mm_cmpeq_epi8(n1, _mm_alignr_epi8(n1, n0, 15));
            before = n1;
            const uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_shuffle_epi8(e0, mirror))) |
                                  static_cast<uint32_t>(_mm_movemask_epi8(_mm_shuffle_epi8(e1, mirror))) << 16;
            memcpy(map + j / 4, &bits, 4);
            const uint32_t keep0 = ~static_cast<uint32_t>(_mm_movemask_epi8(e0)) & 0xFFFF;
            const uint32_t keep1 = ~static_cast<uint32_t>(_mm_movemask_epi8(e1)) & 0xFFFF;
            const uint32_t g0 = keep0 & 0xFF, g1 = keep0 >> 8, g2 = keep1 & 0xFF, g3 = keep1 >> 8;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(nb + p),
                             _mm_shuffle_epi8(n0, _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pack.order[g0]))));
            p += pack.count[g0];
            _mm_storel_epi64(reinterpret_cast<__m128i *>(nb + p),
                             _mm_shuffle_epi8(_mm_srli_si128(n0, 8),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pack.order[g1]))));
            p += pack.count[g1];
            _mm_storel_epi64(reinterpret_cast<__m128i *>(nb + p),
                             _mm_shuffle_epi8(n1, _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pack.order[g2]))));
            p += pack.count[g2];
            _mm_storel_epi64(reinterpret_cast<__m128i *>(nb + p),
                             _mm_shuffle_epi8(_mm_srli_si128(n1, 8),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pack.order[g3]))));
            p += pack.count[g3];
        }
        fold(nb, p >> 1, at);
        at += p >> 1;
        if (p & 1)
            nb[0] = nb[p - 1];
        p &= 1;
    }
    /* The last n mod 16 bytes a nibble at a time, their map bits into
     * cleared map bytes (the bits after the last nibble stay 0). */
    uint32_t prev = j > 0 ? static_cast<uint32_t>(pixels[j - 1] & 15) : 0x10;
    memset(map + j / 4, 0, static_cast<size_t>(m - j / 4));
    for (int32_t i = 2 * j; i < 2 * n; i++) {
        const uint32_t v = (i & 1) ? pixels[i >> 1] & 15u : pixels[i >> 1] >> 4;
        if (v == prev) {
            map[i >> 3] = static_cast<uint8_t>(map[i >> 3] | (0x80 >> (i & 7)));
        } else {
            nb[p++] = static_cast<uint8_t>(v);
            prev = v;
        }
    }
    fold(nb, p >> 1, at);
    at += p >> 1;
    if (p & 1)
        *at++ = static_cast<uint8_t>(nb[p - 1] << 4);
    return static_cast<int32_t>(at - out);
}

/* stream_bytes: the length of the stream after a map of m bytes for
 * nibble_count nibbles: one stream nibble for every 0 bit among them. The
 * map's 1 bits are counted sixteen bytes a step, a nibble's count looked
 * up by a shuffle. */
__attribute__((target("ssse3"))) static int32_t stream_bytes(const uint8_t *map, int32_t m, int32_t nibble_count)
{
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i ones_in = _mm_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    __m128i total = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 16 <= m; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(map + i));
        const __m128i c = _mm_add_epi8(_mm_shuffle_epi8(ones_in, _mm_and_si128(v, low)),
                                       _mm_shuffle_epi8(ones_in, _mm_and_si128(_mm_srli_epi16(v, 4), low)));
        total = _mm_add_epi64(total, _mm_sad_epu8(c, _mm_setzero_si128()));
    }
    int32_t ones = _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_srli_si128(total, 8));
    for (; i < m; i++) {
        uint32_t b = map[i];
        for (; b; b &= b - 1)
            ones++;
    }
    return (nibble_count - ones + 1) / 2;
}

/* spread_group: the eight nibbles (one a byte, in the low half) of map
 * byte g whose stream nibbles start at k, from the window of stream bytes
 * that holds nibble k - 1. */
__attribute__((target("ssse3"))) static inline __m128i spread_group(const uint8_t *stream, int32_t k, uint32_t g,
                                                                    __m128i low)
{
    const int32_t first = k - 1; /* -1 for the first group: the map's last byte, never used */
    const int32_t odd = first & 1;
    const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(stream + (first >> 1)));
    const __m128i window = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(w, 4), low), _mm_and_si128(w, low));
    return _mm_shuffle_epi8(window, _mm_loadl_epi64(reinterpret_cast<const __m128i *>(spread.at[odd][g])));
}

__attribute__((target("ssse3"))) int32_t decode_nibbles_ssse3(const uint8_t *form, uint8_t *out)
{
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(form[0]) | static_cast<uint32_t>(form[1]) << 8 |
                                           static_cast<uint32_t>(form[2]) << 16 | static_cast<uint32_t>(form[3]) << 24);
    const int32_t m = n / 4 + 1;
    const uint8_t *map = form + 4, *stream = map + m;
    const int32_t slen = stream_bytes(map, m, 2 * n);
    const __m128i low = _mm_set1_epi8(0x0F), weights = _mm_set1_epi16(0x0110);
    int32_t k = 0, j = 0;
    /* Sixteen pixels use at most 32 stream nibbles, and a group's window
     * reads eight bytes from the one holding nibble k - 1. */
    for (; j + 16 <= n && (k + 31) / 2 + 8 <= slen; j += 16) {
        const uint32_t g0 = map[j / 4], g1 = map[j / 4 + 1], g2 = map[j / 4 + 2], g3 = map[j / 4 + 3];
        const __m128i a = spread_group(stream, k, g0, low);
        k += spread.used[g0];
        const __m128i b = spread_group(stream, k, g1, low);
        k += spread.used[g1];
        const __m128i c = spread_group(stream, k, g2, low);
        k += spread.used[g2];
        const __m128i d = spread_group(stream, k, g3, low);
        k += spread.used[g3];
        const __m128i v = _mm_packus_epi16(_mm_maddubs_epi16(_mm_unpacklo_epi64(a, b), weights),
                                           _mm_maddubs_epi16(_mm_unpacklo_epi64(c, d), weights));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + j), v);
    }
    /* The rest a nibble at a time: the current nibble is the last stream
     * nibble used. */
    uint32_t cur = k > 0 ? (stream[(k - 1) >> 1] >> (((k - 1) & 1) ? 0 : 4)) & 15u : 0;
    for (int32_t i = 2 * j; i < 2 * n; i++) {
        if (!(map[i >> 3] & (0x80 >> (i & 7)))) {
            cur = (stream[k >> 1] >> ((k & 1) ? 0 : 4)) & 15u;
            k++;
        }
        if (i & 1)
            out[i >> 1] = static_cast<uint8_t>(out[i >> 1] | cur);
        else
            out[i >> 1] = static_cast<uint8_t>(cur << 4);
    }
    return n;
}
