/* nibbles.cpp: the nibble-run form of a slot's pixel bytes.
 *
 * Nibble 2j is the high half of byte j, nibble 2j + 1 its low half. The
 * form is the pixel count (4 bytes, least significant first), a map of one
 * bit per nibble (most significant bit first; 1: the nibble repeats the one
 * before it), n / 4 + 1 bytes long, and the stream of the nibbles that do
 * not repeat, two to a byte, high half first.
 *
 * Byte j owns map bits 2j and 2j + 1: a, "its high half repeats the low
 * half of byte j - 1", and b, "its low half repeats its high half"; four
 * bytes make one map byte. Both directions work a map byte at a time, and
 * every map byte, 0 (eight new nibbles) and 0xFF (none) too, takes the
 * same steps from a table indexed by it: on noise about 40 % of the groups
 * have a map byte other than 0, and a branch on it would guess wrong often.
 * The one branch left is on four map bytes of 0 in a row, sixteen pixels
 * that move between image and stream as one block, moved by half a byte
 * when the stream is at an odd nibble: common in a picture of few colours
 * (or of unequal halves), and on noise rare enough (about one group in
 * eight starts such a run) for it to pay.
 *
 * Plain form: plain_encode and plain_decode in tests/plain/slots_plain.cpp;
 * compared in slots_compress_test.cpp and, on every processor path,
 * slots_paths_test.cpp. */
#include <string.h>

#include <emmintrin.h>

#include "nibbles_ssse3.h"
#include "slots.h"

#include "../base/cpu.h"

static inline uint32_t load_be32(const uint8_t *p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

static inline void store_be32(uint8_t *p, uint32_t v)
{
    v = __builtin_bswap32(v);
    memcpy(p, &v, 4);
}

/* map_bits: the two map bytes of eight pixel bytes whose a and b bits
 * (0 or 0xFF) alternate, a first: each half's eight bytes in reverse
 * order, so that the first bit lands on the most significant place. */
static inline uint32_t map_bits(__m128i ab)
{
    const __m128i words = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ab, 0x1B), 0x1B);
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_slli_epi16(words, 8), _mm_srli_epi16(words, 8))));
}

/* write_map: the map of all n bytes, including the zero bits after the
 * last nibble; sixteen bytes a step, then a byte at a time. */
static void write_map(const uint8_t *pixels, int32_t n, uint8_t *map)
{
    const __m128i low = _mm_set1_epi8(0x0F);
    uint32_t prev = 0x10; /* matches no nibble: nibble 0 is always stored */
    int32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + j));
        const __m128i lo = _mm_and_si128(v, low), hi = _mm_and_si128(_mm_srli_epi16(v, 4), low);
        const __m128i before = _mm_or_si128(_mm_slli_si128(lo, 1), _mm_cvtsi32_si128(static_cast<int>(prev)));
        const __m128i a = _mm_cmpeq_epi8(hi, before), b = _mm_cmpeq_epi8(lo, hi);
        const uint32_t bits = map_bits(_mm_unpacklo_epi8(a, b)) | map_bits(_mm_unpackhi_epi8(a, b)) << 16;
        memcpy(map + (j >> 2), &bits, 4);
        prev = pixels[j + 15] & 15;
    }
    uint32_t bits = 0;
    for (; j < n; j++) {
        const uint32_t hi = pixels[j] >> 4, lo = pixels[j] & 15;
        bits = (bits << 2) | static_cast<uint32_t>(hi == prev) << 1 | static_cast<uint32_t>(lo == hi);
        prev = lo;
        if ((j & 3) == 3) {
            map[j >> 2] = static_cast<uint8_t>(bits);
            bits = 0;
        }
    }
    map[n >> 2] = static_cast<uint8_t>(bits << (8 - 2 * (n & 3)));
}

/* How a group of four pixel bytes with map byte g goes into the stream:
 * byte t (in memory order) keeps its bits under mask (a whole byte when
 * neither of its halves repeats, its low half when one does, which is then
 * the nibble that is new, nothing when both do). Each pair of bytes, p and
 * q (q above p), kept widths kp and kq, is put in order at the top of a
 * word by one product: p times 2^(32 - kp) lands on the top kp bits, q
 * times 2^(24 - kp - kq), moved up 8 by its place, just under them; the
 * other two products fall off the top or below the kp + kq bits, which
 * `top` keeps. The second pair then goes under the first, width01 bits
 * down; `nibbles` is how many the group adds. The entry is eight words so
 * that its address is a shift of g. */
struct pack_plan {
    uint32_t mask, times01, top01, times23, top23, width01, nibbles, unused;
};
struct pack_plans {
    pack_plan g[256];
};

static constexpr pack_plans make_pack_plans()
{
    pack_plans plans{};
    for (int g = 0; g < 256; g++) {
        int kept[4] = {};
        for (int t = 0; t < 4; t++) {
            const int ab = (g >> (6 - 2 * t)) & 3;
            kept[t] = ab == 0 ? 8 : ab == 3 ? 0 : 4;
            plans.g[g].mask |= static_cast<uint32_t>(ab == 0 ? 0xFF : ab == 3 ? 0 : 0x0F) << (8 * t);
        }
        const int w01 = kept[0] + kept[1], w23 = kept[2] + kept[3];
        plans.g[g].times01 = static_cast<uint32_t>((uint64_t(1) << (32 - kept[0])) + (uint64_t(1) << (24 - w01)));
        plans.g[g].times23 = static_cast<uint32_t>((uint64_t(1) << (32 - kept[2])) + (uint64_t(1) << (24 - w23)));
        plans.g[g].top01 = static_cast<uint32_t>(~((uint64_t(1) << (32 - w01)) - 1));
        plans.g[g].top23 = static_cast<uint32_t>(~((uint64_t(1) << (32 - w23)) - 1));
        plans.g[g].width01 = static_cast<uint32_t>(w01);
        plans.g[g].nibbles = static_cast<uint32_t>((w01 + w23) / 4);
    }
    return plans;
}

static constexpr pack_plans pack_plan_of = make_pack_plans();

/* group_word: the new nibbles of four pixel bytes w (the first in the low
 * byte) from the top of the word down, and after them zero bits. */
static inline uint32_t group_word(uint32_t w, const pack_plan &plan)
{
    w &= plan.mask;
    return (((w & 0xFFFF) * plan.times01) & plan.top01) | ((((w >> 16) * plan.times23) & plan.top23) >> plan.width01);
}

/* The stream is written four bytes at a time from the byte that holds
 * nibble k, the next one to store. When k is odd that byte's high half is
 * written already: it is the last nibble stored, whose value the low half
 * of the pixel byte before the group has too (every nibble after it
 * repeats it), so it is put back from there, and nothing but k carries from
 * one group to the next. A store never runs past the room: before pixel j
 * at most j stream bytes are full, and four (or, for a block, sixteen)
 * more pixels follow. The loop walks two pointers, not an index, which
 * leaves k a register on i686; the four map bytes read at the last groups
 * reach past the map into stream bytes the first group wrote, and are then
 * not used. */
static int32_t encode_sse2(const uint8_t *pixels, int32_t n, uint8_t *out)
{
    out[0] = static_cast<uint8_t>(n);
    out[1] = static_cast<uint8_t>(n >> 8);
    out[2] = static_cast<uint8_t>(n >> 16);
    out[3] = static_cast<uint8_t>(n >> 24);
    uint8_t *map = out + 4;
    write_map(pixels, n, map);
    uint8_t *stream = map + n / 4 + 1;
    uint32_t k = 0, last = 0; /* last: the low half of the pixel byte before the group */
    int32_t j = 0;
    if (n >= 4) { /* the first group has no byte before it, and k = 0 */
        uint32_t w;
        memcpy(&w, pixels, 4);
        const pack_plan &plan = pack_plan_of.g[map[0]];
        store_be32(stream, group_word(w, plan));
        k = plan.nibbles;
        const uint8_t *px = pixels + 4, *const end = pixels + (n & ~3);
        const uint8_t *mp = map + 1;
        const __m128i high = _mm_set1_epi8(static_cast<char>(0xF0));
        for (; px < end; px += 4, mp++) {
            uint32_t g4;
            memcpy(&g4, mp, 4);
            if (g4 == 0 && px + 16 <= end) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(px));
                const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(px - 1));
                const __m128i moved = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(before, 4), high),
                                                   _mm_andnot_si128(high, _mm_srli_epi16(v, 4)));
                const __m128i odd = _mm_set1_epi8(static_cast<char>(0u - (k & 1)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(stream + (k >> 1)),
                                 _mm_or_si128(_mm_and_si128(odd, moved), _mm_andnot_si128(odd, v)));
                k += 32;
                px += 12;
                mp += 3;
                continue;
            }
            memcpy(&w, px, 4);
            const pack_plan &pl = pack_plan_of.g[g4 & 0xFF];
            const uint32_t odd = k & 1;
            store_be32(stream + (k >> 1),
                       ((static_cast<uint32_t>(px[-1]) << 28) & (0u - odd)) | (group_word(w, pl) >> (4 * odd)));
            k += pl.nibbles;
        }
        j = n & ~3;
        last = pixels[j - 1] & 15;
    }
    /* The last n mod 4 bytes as a group whose missing bytes keep nothing,
     * and the byte under way: exactly the stream bytes left, one at a time. */
    uint32_t w = 0;
    for (int32_t t = 0; j + t < n; t++)
        w |= static_cast<uint32_t>(pixels[j + t]) << (8 * t);
    const pack_plan &plan = pack_plan_of.g[map[j >> 2] | (0xFFu >> (2 * (n - j)))];
    const uint32_t odd = k & 1;
    const uint32_t word = ((last << 28) & (0u - odd)) | (group_word(w, plan) >> (4 * odd));
    const uint32_t end = k + plan.nibbles;
    for (uint32_t i = 0; i < (end + 1) / 2 - k / 2; i++)
        stream[k / 2 + i] = static_cast<uint8_t>(word >> (24 - 8 * i));
    return static_cast<int32_t>(stream + (end + 1) / 2 - out);
}

/* stream_length: bytes of the stream after a map of m bytes for
 * nibble_count nibbles: one stream nibble for every 0 bit among them. */
static int32_t stream_length(const uint8_t *map, int32_t m, int32_t nibble_count)
{
    int32_t ones = 0, i = 0;
    for (; i + 4 <= m; i += 4) {
        uint32_t x;
        memcpy(&x, map + i, 4);
        x = x - ((x >> 1) & 0x55555555u);
        x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0Fu;
        ones += static_cast<int32_t>((x * 0x01010101u) >> 24);
    }
    for (; i < m; i++)
        ones += __builtin_popcount(map[i]);
    return (nibble_count - ones + 1) / 2;
}

/* How a group of four bytes with map byte g is read from a window of eight
 * stream nibbles, most significant first, that starts at the group's first
 * new nibble, or one before it when the group's first half repeats (that
 * one is the last nibble made, the one it repeats). Byte t (the low byte
 * first) is the window turned right by turn[t], so that its two nibbles,
 * or its one nibble in the low half, land on its place; `doubled` has 0xF0
 * in the bytes of one nibble, which is copied to their high half; the
 * group uses `used` stream nibbles. A map byte of 0 (eight new nibbles) or
 * 0xFF (none) is read like any other. */
struct spread_plan {
    uint8_t turn[4];
    uint32_t doubled, used;
};
struct spread_plans {
    spread_plan g[256];
};

static constexpr spread_plans make_spread_plans()
{
    spread_plans plans{};
    for (int g = 0; g < 256; g++) {
        const int first = g >> 7; /* the window starts a nibble early */
        int o = 0;                /* stream nibbles used before byte t */
        for (int t = 0; t < 4; t++) {
            const int a = (g >> (7 - 2 * t)) & 1, b = (g >> (6 - 2 * t)) & 1;
            const int place = o + first - a; /* window nibble of the high half */
            plans.g[g].turn[t] = static_cast<uint8_t>(((b ? 28 : 24) - 4 * place - 8 * t) & 31);
            plans.g[g].doubled |= static_cast<uint32_t>(b ? 0xF0 : 0) << (8 * t);
            o += 2 - a - b;
        }
        plans.g[g].used = static_cast<uint32_t>(o);
    }
    return plans;
}

static constexpr spread_plans spread_plan_of = make_spread_plans();

static inline uint32_t turn_right(uint32_t x, uint32_t r) { return (x >> r) | (x << ((32 - r) & 31)); }

/* get_group: the four pixel bytes (the first in the low byte) of map byte g
 * whose new nibbles start at stream nibble k; the stream must hold the
 * five bytes from the one of nibble k - 1 on (for k = 0 that one is the
 * map's last byte, never used). */
static inline uint32_t get_group(const uint8_t *stream, uint32_t k, uint32_t g)
{
    const spread_plan &plan = spread_plan_of.g[g];
    const int32_t from = static_cast<int32_t>(k) - static_cast<int32_t>(g >> 7);
    const uint8_t *p = stream + (from >> 1);
    const uint32_t shift = 4 * (static_cast<uint32_t>(from) & 1);
    const uint32_t window = (load_be32(p) << shift) | (static_cast<uint32_t>(p[4]) >> (8 - shift));
    const uint32_t bytes = (turn_right(window, plan.turn[0]) & 0xFFu) | (turn_right(window, plan.turn[1]) & 0xFF00u) |
                           (turn_right(window, plan.turn[2]) & 0xFF0000u) |
                           (turn_right(window, plan.turn[3]) & 0xFF000000u);
    return (bytes & ~plan.doubled) | ((bytes << 4) & plan.doubled);
}

static int32_t decode_sse2(const uint8_t *form, uint8_t *out)
{
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(form[0]) | static_cast<uint32_t>(form[1]) << 8 |
                                           static_cast<uint32_t>(form[2]) << 16 | static_cast<uint32_t>(form[3]) << 24);
    const int32_t m = n / 4 + 1;
    const uint8_t *map = form + 4;
    const int32_t slen = stream_length(map, m, 2 * n);
    const uint8_t *stream = map + m;
    uint32_t k = 0;
    int32_t j = 0;
    /* A group moves at most four stream bytes on, so while the five bytes
     * from the one of nibble k on are in the stream, a run of groups can
     * go on without looking. */
    for (;;) {
        const int32_t left = slen - static_cast<int32_t>(k >> 1) - 5;
        int32_t run = left < 0 ? 0 : left / 4 + 1;
        if (run > (n >> 2) - (j >> 2))
            run = (n >> 2) - (j >> 2);
        if (run == 0)
            break;
        const int32_t end = j + 4 * run;
        /* Sixteen pixels none of whose nibbles repeats (four map bytes of
         * 0) are the next sixteen stream bytes, moved on by half a byte
         * when k is odd. They lie in the run, so the stream holds the
         * seventeen bytes read; the four map bytes read at the run's last
         * groups may reach past the map into the stream, within the form. */
        const __m128i high = _mm_set1_epi8(static_cast<char>(0xF0));
        while (j < end) {
            uint32_t g4;
            memcpy(&g4, map + (j >> 2), 4);
            if (g4 == 0 && j + 16 <= end) {
                const uint8_t *p = stream + (k >> 1);
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
                const __m128i moved = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(a, 4), high),
                                                   _mm_andnot_si128(high, _mm_srli_epi16(b, 4)));
                const __m128i odd = _mm_set1_epi8(static_cast<char>(0u - (k & 1)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + j),
                                 _mm_or_si128(_mm_and_si128(odd, moved), _mm_andnot_si128(odd, a)));
                k += 32;
                j += 16;
                continue;
            }
            const uint32_t bytes = get_group(stream, k, g4 & 0xFF);
            memcpy(out + j, &bytes, 4);
            k += spread_plan_of.g[g4 & 0xFF].used;
            j += 4;
        }
    }
    /* The last stream bytes, from the one before nibble k on, with room
     * after them for the windows of the groups left (a flat picture's
     * stream may end long before its pixels), and the last n mod 4 pixels
     * from a whole group. */
    uint8_t rest[24] = {0};
    const int32_t from = static_cast<int32_t>(k >> 1) - 1;
    memcpy(rest, stream + from, static_cast<size_t>(slen - from < 8 ? slen - from : 8));
    k &= 1;
    for (; j + 4 <= n; j += 4) {
        const uint32_t g = map[j >> 2];
        const uint32_t bytes = get_group(rest + 1, k, g);
        memcpy(out + j, &bytes, 4);
        k += spread_plan_of.g[g].used;
    }
    if (j < n) {
        const uint32_t bytes = get_group(rest + 1, k, map[j >> 2]);
        memcpy(out + j, &bytes, static_cast<size_t>(n - j));
    }
    return n;
}

int32_t (*encode_nibbles)(const uint8_t *pixels, int32_t n, uint8_t *out) = encode_sse2;
int32_t (*decode_nibbles)(const uint8_t *form, uint8_t *out) = decode_sse2;

void nibbles_select(int path)
{
    encode_nibbles = path >= cpu_ssse3 ? encode_nibbles_ssse3 : encode_sse2;
    decode_nibbles = path >= cpu_ssse3 ? decode_nibbles_ssse3 : decode_sse2;
}
