/* nibbles.cpp: the nibble-run form of a slot's pixel bytes.
 *
 * Nibble 2j is the high half of byte j, nibble 2j + 1 its low half. The
 * form is the pixel count (4 bytes, least significant first), a map of one
 * bit per nibble (most significant bit first; 1: the nibble repeats the one
 * before it), n / 4 + 1 bytes long, and the stream of the nibbles that do
 * not repeat, two to a byte, high half first.
 *
 * Both directions go a byte at a time: byte j owns map bits 2j and 2j + 1,
 * "high half repeats the low half of byte j - 1" and "low half repeats the
 * high half", so four bytes make one map byte. */
#include "slots.h"

/* Stream nibbles a pixel byte adds, by its two map bits (high half repeats,
 * low half repeats), and what of the byte they are: a byte whose low half
 * repeats its high half adds that one nibble, which is its low half too. */
static const uint8_t kept_mask[3] = {0x00, 0x0F, 0xFF};

int32_t encode_nibbles(const uint8_t *pixels, int32_t n, uint8_t *out)
{
    out[0] = static_cast<uint8_t>(n);
    out[1] = static_cast<uint8_t>(n >> 8);
    out[2] = static_cast<uint8_t>(n >> 16);
    out[3] = static_cast<uint8_t>(n >> 24);
    uint8_t *map = out + 4;
    uint8_t *stream = map + n / 4 + 1;
    uint32_t acc = 0;       /* stream bits not yet written: the low `pending` */
    uint32_t pending = 0;
    uint32_t prev = 0x10;   /* matches no nibble: nibble 0 is always stored */
    uint32_t bits = 0;      /* map bits of the current group of four bytes */
    for (int32_t j = 0; j < n; j++) {
        const uint32_t byte = pixels[j], hi = byte >> 4, lo = byte & 15;
        const uint32_t a = hi == prev, b = lo == hi, c = 2 - a - b;
        bits = (bits << 2) | (a << 1) | b;
        acc = (acc << (4 * c)) | (byte & kept_mask[c]);
        pending += 4 * c;
        if (pending >= 16) {
            pending -= 16;
            stream[0] = static_cast<uint8_t>(acc >> (pending + 8));
            stream[1] = static_cast<uint8_t>(acc >> pending);
            stream += 2;
        }
        prev = lo;
        if ((j & 3) == 3) {
            map[j >> 2] = static_cast<uint8_t>(bits);
            bits = 0;
        }
    }
    /* The last map byte: the bits of a short group, then zeros. */
    map[n >> 2] = static_cast<uint8_t>(bits << (8 - 2 * (n & 3)));
    if (pending >= 8) {
        pending -= 8;
        *stream++ = static_cast<uint8_t>(acc >> pending);
    }
    if (pending == 4)
        *stream++ = static_cast<uint8_t>((acc << 4) & 0xF0);
    return static_cast<int32_t>(stream - out);
}

/* stream_length: bytes of the stream after a map of m bytes holding the bits
 * of nibble_count nibbles: one stream nibble for every 0 bit among them. */
static int32_t stream_length(const uint8_t *map, int32_t m, int32_t nibble_count)
{
    int32_t ones = 0;
    for (int32_t i = 0; i < m; i++)
        ones += __builtin_popcount(map[i]);
    return (nibble_count - ones + 1) / 2;
}

int32_t decode_nibbles(const uint8_t *form, uint8_t *out)
{
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(form[0]) | static_cast<uint32_t>(form[1]) << 8 |
                                           static_cast<uint32_t>(form[2]) << 16 |
                                           static_cast<uint32_t>(form[3]) << 24);
    const int32_t m = n / 4 + 1;
    const uint8_t *map = form + 4, *stream = map + m;
    const int32_t slen = stream_length(map, m, 2 * n);
    uint32_t k = 0;    /* next stream nibble */
    uint32_t prev = 0; /* never used: nibble 0 is always stored */
    int32_t j = 0;
    /* While two stream bytes are left, the next two nibbles come from one
     * 16-bit read; the last bytes read the stream nibble by nibble. */
    for (; j < n && static_cast<int32_t>(k >> 1) + 2 <= slen; j++) {
        const uint32_t pair = static_cast<uint32_t>(stream[k >> 1]) << 8 | stream[(k >> 1) + 1];
        const uint32_t next = (pair >> (8 - 4 * (k & 1))) & 0xFF;
        const uint32_t bits = map[j >> 2] >> (6 - 2 * (j & 3));
        const uint32_t a = (bits >> 1) & 1, b = bits & 1;
        const uint32_t hi = a ? prev : next >> 4;
        const uint32_t lo = b ? hi : (a ? next >> 4 : next & 15);
        out[j] = static_cast<uint8_t>(hi << 4 | lo);
        prev = lo;
        k += 2 - a - b;
    }
    for (; j < n; j++) {
        const uint32_t bits = map[j >> 2] >> (6 - 2 * (j & 3));
        uint32_t hi = prev, lo;
        if (!(bits & 2)) {
            hi = (stream[k >> 1] >> (4 - 4 * (k & 1))) & 15;
            k++;
        }
        lo = hi;
        if (!(bits & 1)) {
            lo = (stream[k >> 1] >> (4 - 4 * (k & 1))) & 15;
            k++;
        }
        out[j] = static_cast<uint8_t>(hi << 4 | lo);
        prev = lo;
    }
    return n;
}
