/* deflate.cpp: deflate with the fixed Huffman codes of RFC 1951 and a
 * matcher that tries two distances only. */
#include "deflate.h"

// Compresses a buffer into a zlib stream: two header bytes, one final block and the Adler-32 of
// the input. zlib_fixed walks the input, measures a match at each of its two distances, and emits
// either a match or a literal through one shared bit_writer. The tables give the smallest length
// or distance of each code and how many extra bits are added to it.
static const uint16_t length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
static const uint8_t length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
static const uint16_t dist_base[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                       193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
static const uint8_t dist_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// acc holds the count bits not yet written, 0 to 7 between calls; a full byte moves to out at
// once.
struct bit_writer {
    std::vector<uint8_t> *out;
    uint32_t acc;
    int count;
};

/* put_bits: the low n bits of v, least significant first. */
static void put_bits(bit_writer *b, uint32_t v, int n)
{
    for (int i = 0; i < n; i++) {
        b->acc |= ((v >> i) & 1u) << b->count;
        if (++b->count == 8) {
            b->out->push_back((uint8_t)b->acc);
            b->acc = 0;
            b->count = 0;
        }
    }
}

/* put_code: a Huffman code goes out most significant bit first. */
static void put_code(bit_writer *b, uint32_t code, int n)
{
    for (int i = n - 1; i >= 0; i--)
        put_bits(b, (code >> i) & 1u, 1);
}

static void put_symbol(bit_writer *b, int sym)
{
    if (sym < 144)
        put_code(b, 0x30 + sym, 8);
    else if (sym < 256)
        put_code(b, 0x190 + sym - 144, 9);
    else if (sym < 280)
        put_code(b, sym - 256, 7);
    else
        put_code(b, 0xC0 + sym - 280, 8);
}

// Scanning down finds the largest base that fits, so 258 takes the last entry, without extra bits.
// Length 20 at distance 3 gives symbol 269 with extra value 1 in 2 bits, then distance code 2. A
// length below 3 or a distance below 1 would run off the tables.
static void put_match(bit_writer *b, int length, int distance)
{
    int i = 28;
    while (length_base[i] > length)
        i--;
    put_symbol(b, 257 + i);
    put_bits(b, length - length_base[i], length_extra[i]);
    int d = 29;
    while (dist_base[d] > distance)
        d--;
    put_code(b, d, 5);
    put_bits(b, distance - dist_base[d], dist_extra[d]);
}

static int match_length(const std::vector<uint8_t> &raw, size_t at, int distance)
{
    if ((size_t)distance > at || distance > 32768)
        return 0;
    int n = 0;
    // The source may overlap the match: at distance 3 a run of one colour matches up to 258 bytes,
    // since a decoder copies byte by byte.
    while (n < 258 && at + n < raw.size() && raw[at + n] == raw[at + n - distance])
        n++;
    return n;
}

std::vector<uint8_t> zlib_fixed(const std::vector<uint8_t> &raw, int row_bytes)
{
    std::vector<uint8_t> z = {0x78, 0x01};
    bit_writer b = {&z, 0, 0};
    put_bits(&b, 1, 1); /* the last block */
    put_bits(&b, 1, 2); /* fixed codes */
    for (size_t i = 0; i < raw.size();) {
        int by_row = match_length(raw, i, row_bytes);
        int by_pixel = match_length(raw, i, 3);
        // A match needs at least 3 bytes, the shortest deflate can code; on a tie the row wins.
        if (by_row >= 3 && by_row >= by_pixel) {
            put_match(&b, by_row, row_bytes);
            i += by_row;
        } else if (by_pixel >= 3) {
            put_match(&b, by_pixel, 3);
            i += by_pixel;
        } else
            put_symbol(&b, raw[i++]);
    }
    put_symbol(&b, 256);
    // The checksum is appended as whole bytes, so the last partial byte is filled with zero bits
    // first.
    if (b.count > 0)
        put_bits(&b, 0, 8 - b.count);
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t x : raw) {
        s1 = (s1 + x) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    uint32_t adler = (s2 << 16) | s1;
    for (int k = 3; k >= 0; k--)
        z.push_back((uint8_t)(adler >> (8 * k)));
    return z;
}
