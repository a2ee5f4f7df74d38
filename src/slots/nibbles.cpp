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
 * bytes make one map byte. Both directions work a map byte at a time: a
 * group whose map byte is 0 moves four whole bytes between image and
 * stream, one whose map byte is 0xFF touches no stream, and the others are
 * gathered into (or spread from) one word.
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

/* Map bits of four bytes from the four a bits and the four b bits (bit t
 * for byte t): a of byte t goes to bit 7 - 2t, b to bit 6 - 2t. */
static const uint8_t spread_a[16] = {0x00, 0x80, 0x20, 0xA0, 0x08, 0x88, 0x28, 0xA8,
                                     0x02, 0x82, 0x22, 0xA2, 0x0A, 0x8A, 0x2A, 0xAA};
static const uint8_t spread_b[16] = {0x00, 0x40, 0x10, 0x50, 0x04, 0x44, 0x14, 0x54,
                                     0x01, 0x41, 0x11, 0x51, 0x05, 0x45, 0x15, 0x55};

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
        const uint32_t a = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(hi, before)));
        const uint32_t b = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(lo, hi)));
        for (int g = 0; g < 4; g++)
            map[(j >> 2) + g] = spread_a[(a >> (4 * g)) & 15] | spread_b[(b >> (4 * g)) & 15];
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

/* The stream being written: `pending` bits (0 or 4 between bytes, below 16
 * within one) not yet written, in the low end of acc. */
struct stream_writer {
    uint8_t *at;
    uint32_t acc, pending;
};

/* put_byte: one pixel byte with map bits a, b adds 2 - a - b nibbles: the
 * whole byte, or its low half (when b, the low half is the high half too),
 * or nothing. The byte under way is written at every step, without a
 * branch, and the stream moves on once it is full; that write stays inside
 * the stream's room, as it never runs ahead of the nibbles stored. */
static inline void put_byte(stream_writer &s, uint32_t byte, uint32_t ab)
{
    const uint32_t kept = 4 * (2 - (ab >> 1) - (ab & 1));
    s.acc = (s.acc << kept) | (byte & (0xFFu >> (8 - kept)));
    s.pending += kept;
    *s.at = static_cast<uint8_t>((s.acc << (16 - s.pending)) >> 8);
    const uint32_t full = s.pending >> 3;
    s.at += full;
    s.pending -= 8 * full;
}

/* put_word: four pixel bytes, none repeating: their eight nibbles, after a
 * pending one if there is one, which leaves the last nibble pending. */
static inline void put_word(stream_writer &s, uint32_t w)
{
    const uint32_t shift = s.pending; /* 0 or 4 */
    const uint32_t carried = ((s.acc & 15) << 28) & (0u - (shift >> 2));
    store_be32(s.at, carried | (w >> shift));
    s.at += 4;
    s.acc = w;
}

/* put_group: four pixel bytes with map byte m, neither 0 nor 0xFF, so they
 * add 4 to 28 bits: gathered into one word and written four bytes at once.
 * The room holds those four bytes: the stream never runs ahead of the
 * pixels, and three more pixels follow. */
static inline void put_group(stream_writer &s, const uint8_t *p, uint32_t m)
{
    static const uint8_t kept_bits[4] = {8, 4, 4, 0};
    const uint32_t k0 = kept_bits[m >> 6], k1 = kept_bits[(m >> 4) & 3], k2 = kept_bits[(m >> 2) & 3],
                   k3 = kept_bits[m & 3];
    uint32_t g = p[0] & (0xFFu >> (8 - k0));
    g = (g << k1) | (p[1] & (0xFFu >> (8 - k1)));
    g = (g << k2) | (p[2] & (0xFFu >> (8 - k2)));
    g = (g << k3) | (p[3] & (0xFFu >> (8 - k3)));
    const uint32_t added = k0 + k1 + k2 + k3, total = s.pending + added;
    s.acc = (s.acc << added) | g;
    store_be32(s.at, s.acc << (32 - total));
    s.at += total >> 3;
    s.pending = total & 7;
}

static int32_t encode_sse2(const uint8_t *pixels, int32_t n, uint8_t *out)
{
    out[0] = static_cast<uint8_t>(n);
    out[1] = static_cast<uint8_t>(n >> 8);
    out[2] = static_cast<uint8_t>(n >> 16);
    out[3] = static_cast<uint8_t>(n >> 24);
    uint8_t *map = out + 4;
    write_map(pixels, n, map);
    stream_writer s = {map + n / 4 + 1, 0, 0};
    int32_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const uint32_t m = map[j >> 2];
        if (m == 0) {
            put_word(s, load_be32(pixels + j));
        } else if (m != 0xFF) {
            put_group(s, pixels + j, m);
        }
    }
    for (const uint32_t m = map[j >> 2]; j < n; j++)
        put_byte(s, pixels[j], (m >> (6 - 2 * (j & 3))) & 3);
    if (s.pending == 4)
        *s.at++ = static_cast<uint8_t>((s.acc << 4) & 0xF0);
    return static_cast<int32_t>(s.at - out);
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

/* The stream being read: nibble k next, and the low half of the last byte
 * made. */
struct stream_reader {
    const uint8_t *stream;
    uint32_t k, prev;
};

/* get_byte_last: one pixel byte with map bits ab (a, b), reading the stream
 * a nibble at a time: for the last bytes, where a wider read could pass the
 * end of the stream. */
static inline uint8_t get_byte_last(stream_reader &r, uint32_t ab)
{
    uint32_t hi = r.prev;
    if (!(ab & 2)) {
        hi = (r.stream[r.k >> 1] >> (4 - 4 * (r.k & 1))) & 15;
        r.k++;
    }
    uint32_t lo = hi;
    if (!(ab & 1)) {
        lo = (r.stream[r.k >> 1] >> (4 - 4 * (r.k & 1))) & 15;
        r.k++;
    }
    r.prev = lo;
    return static_cast<uint8_t>(hi << 4 | lo);
}

/* How a group of four bytes with map byte g, not 0, is read from a window
 * of the last nibble made and then the next seven stream nibbles (enough:
 * only g = 0 uses eight), most significant first. Byte t is the window shifted right by shift[t],
 * cut by keep[t] to one nibble, doubled by doubled[t] when its low half
 * repeats, or to a byte (two window
 * nibbles side by side: a repeat then a new one, or two new ones); the
 * group uses `used` stream nibbles. */
struct group_plan {
    uint8_t shift[4], keep[4], doubled[4], used;
};
struct group_plans {
    group_plan g[256];
};

static constexpr group_plans make_plans()
{
    group_plans plans{};
    for (int g = 0; g < 256; g++) {
        int o = 0; /* stream nibbles used before byte t */
        for (int t = 0; t < 4; t++) {
            const int a = (g >> (7 - 2 * t)) & 1, b = (g >> (6 - 2 * t)) & 1;
            const int place = o - a + 1; /* window nibble of the high half, 0 = the last one made */
            plans.g[g].keep[t] = b ? 0x0F : 0xFF;
            plans.g[g].doubled[t] = b ? 0xF0 : 0x00;
            plans.g[g].shift[t] = static_cast<uint8_t>(b ? 28 - 4 * place : (place <= 6 ? 24 - 4 * place : 0));
            o += 2 - a - b;
        }
        plans.g[g].used = static_cast<uint8_t>(o);
    }
    return plans;
}

static constexpr group_plans plans = make_plans();

/* get_group: the four pixel bytes of map byte g (not 0), without a branch;
 * five stream bytes must be left. */
static inline void get_group(stream_reader &r, uint32_t g, uint8_t *out)
{
    const group_plan &plan = plans.g[g];
    const uint8_t *p = r.stream + (r.k >> 1);
    const uint32_t shift = 4 * (r.k & 1);
    const uint32_t w = (load_be32(p) << shift) | (static_cast<uint32_t>(p[4]) >> (8 - shift));
    const uint32_t window = (r.prev << 28) | (w >> 4);
    uint32_t bytes = 0;
    for (int t = 0; t < 4; t++) {
        const uint32_t e = window >> plan.shift[t];
        const uint32_t v = (e & plan.keep[t]) | ((e << 4) & plan.doubled[t]);
        bytes = (bytes << 8) | v;
    }
    store_be32(out, bytes);
    r.prev = bytes & 15;
    r.k += plan.used;
}

static int32_t decode_sse2(const uint8_t *form, uint8_t *out)
{
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(form[0]) | static_cast<uint32_t>(form[1]) << 8 |
                                           static_cast<uint32_t>(form[2]) << 16 | static_cast<uint32_t>(form[3]) << 24);
    const int32_t m = n / 4 + 1;
    const uint8_t *map = form + 4;
    const int32_t slen = stream_length(map, m, 2 * n);
    stream_reader r = {map + m, 0, 0};
    int32_t j = 0;
    /* While eight stream bytes are left, a group reads at most five of them. */
    for (; j + 4 <= n && static_cast<int32_t>(r.k >> 1) + 8 <= slen; j += 4) {
        const uint32_t g = map[j >> 2];
        if (g == 0) {
            const uint8_t *p = r.stream + (r.k >> 1);
            const uint32_t shift = 4 * (r.k & 1);
            const uint32_t w = (load_be32(p) << shift) | (static_cast<uint32_t>(p[4]) >> (8 - shift));
            store_be32(out + j, w);
            r.prev = w & 15;
            r.k += 8;
        } else if (g == 0xFF) {
            memset(out + j, static_cast<int>(r.prev * 0x11), 4);
        } else {
            get_group(r, g, out + j);
        }
    }
    for (; j < n; j++)
        out[j] = get_byte_last(r, (map[j >> 2] >> (6 - 2 * (j & 3))) & 3);
    return n;
}

int32_t (*encode_nibbles)(const uint8_t *pixels, int32_t n, uint8_t *out) = encode_sse2;
int32_t (*decode_nibbles)(const uint8_t *form, uint8_t *out) = decode_sse2;

void nibbles_select(int path)
{
    encode_nibbles = path >= cpu_ssse3 ? encode_nibbles_ssse3 : encode_sse2;
    decode_nibbles = path >= cpu_ssse3 ? decode_nibbles_ssse3 : decode_sse2;
}
