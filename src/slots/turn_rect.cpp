/* turn_rect.cpp: quarter turns as copies of whole vectors.
 *
 * A transposed copy goes in tiles of 16 x 16: sixteen loads along slot
 * rows, a transpose in registers, sixteen stores along screen rows, so
 * that both sides read and write whole cache lines. A rectangle side of 16
 * or more ends with a tile or vector flush with its end, overlapping the
 * one before: each pixel is written from the same slot pixel again (or
 * keeps the screen's), so the overlap changes nothing. */
#include "turn_rect.h"

#include <emmintrin.h>

#include "copy_bytes.h"
#include "keyed_row.h"

/* put16: sixteen pixels onto the screen, or those that are not key. */
static inline void put16(uint8_t *dst, __m128i v, bool keyed, __m128i k)
{
    __m128i *d = reinterpret_cast<__m128i *>(dst);
    if (keyed) {
        const __m128i hole = _mm_cmpeq_epi8(v, k);
        v = _mm_or_si128(_mm_and_si128(hole, _mm_loadu_si128(d)), _mm_andnot_si128(hole, v));
    }
    _mm_storeu_si128(d, v);
}

static inline void put1(uint8_t *dst, uint8_t p, bool keyed, uint8_t key)
{
    if (!keyed || p != key)
        *dst = p;
}

/* each_pixel: the plain walk, for rectangles too narrow for vectors. */
static void each_pixel(const turn_rect &t, bool keyed, uint8_t key)
{
    for (int32_t r = 0; r < t.rows; r++)
        for (int32_t c = 0; c < t.cols; c++)
            put1(t.dst + r * t.dst_row + c, t.src[r * t.src_row + c * t.src_col], keyed, key);
}

/* reversed16: the sixteen bytes in the opposite order. */
static inline __m128i reversed16(__m128i v)
{
    v = _mm_shuffle_epi32(v, 0x1B);
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

static void straight_rows(const turn_rect &t, bool keyed, uint8_t key)
{
    if (keyed)
        copy_rows_keyed(t.dst, t.dst_row, t.src, t.src_row, t.cols, t.rows, key);
    else
        copy_rows(t.dst, t.dst_row, t.src, t.src_row, static_cast<size_t>(t.cols), t.rows);
}

static void reverse_rows(const turn_rect &t, bool keyed, uint8_t key)
{
    const __m128i k = _mm_set1_epi8(static_cast<char>(key));
    for (int32_t r = 0; r < t.rows; r++) {
        uint8_t *dst = t.dst + r * t.dst_row;
        const uint8_t *src = t.src + r * t.src_row;
        for (int32_t c = 0;; c += 16) {
            if (c + 16 > t.cols)
                c = t.cols - 16;
            put16(dst + c, reversed16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(src - c - 15))), keyed, k);
            if (c + 16 == t.cols)
                break;
        }
    }
}

/* transpose16: x[i] <- byte i of every row; after the four interleaving
 * rounds vector i holds the column whose number is i with its four bits
 * reversed. */
static inline void transpose16(__m128i *x)
{
    __m128i y[16];
    for (int i = 0; i < 8; i++) {
        y[i] = _mm_unpacklo_epi8(x[2 * i], x[2 * i + 1]);
        y[i + 8] = _mm_unpackhi_epi8(x[2 * i], x[2 * i + 1]);
    }
    for (int i = 0; i < 8; i++) {
        x[i] = _mm_unpacklo_epi16(y[2 * i], y[2 * i + 1]);
        x[i + 8] = _mm_unpackhi_epi16(y[2 * i], y[2 * i + 1]);
    }
    for (int i = 0; i < 8; i++) {
        y[i] = _mm_unpacklo_epi32(x[2 * i], x[2 * i + 1]);
        y[i + 8] = _mm_unpackhi_epi32(x[2 * i], x[2 * i + 1]);
    }
    for (int i = 0; i < 8; i++) {
        x[i] = _mm_unpacklo_epi64(y[2 * i], y[2 * i + 1]);
        x[i + 8] = _mm_unpackhi_epi64(y[2 * i], y[2 * i + 1]);
    }
}

static const uint8_t bits_reversed[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

/* transpose_tiles: src_row is +-1. A tile's sixteen loads run along the
 * slot's rows: load c holds the tile's screen column c, byte j its screen
 * row j (or 15 - j when src_row is -1). */
static void transpose_tiles(const turn_rect &t, bool keyed, uint8_t key)
{
    const __m128i k = _mm_set1_epi8(static_cast<char>(key));
    const bool down = t.src_row < 0;
    for (int32_t r0 = 0;; r0 += 16) {
        if (r0 + 16 > t.rows)
            r0 = t.rows - 16;
        const uint8_t *tile_src = t.src + (down ? -(r0 + 15) : r0);
        for (int32_t c0 = 0;; c0 += 16) {
            if (c0 + 16 > t.cols)
                c0 = t.cols - 16;
            __m128i x[16];
            for (int c = 0; c < 16; c++)
                x[c] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(tile_src + (c0 + c) * t.src_col));
            transpose16(x);
            for (int i = 0; i < 16; i++) {
                const int j = bits_reversed[i];
                const int32_t r = r0 + (down ? 15 - j : j);
                put16(t.dst + r * t.dst_row + c0, x[i], keyed, k);
            }
            if (c0 + 16 == t.cols)
                break;
        }
        if (r0 + 16 == t.rows)
            break;
    }
}

void draw_turn_rect(const turn_rect &t, bool keyed, uint8_t key)
{
    if (t.src_col == 1)
        straight_rows(t, keyed, key);
    else if (t.src_col == -1 && t.cols >= 16)
        reverse_rows(t, keyed, key);
    else if ((t.src_row == 1 || t.src_row == -1) && t.rows >= 16 && t.cols >= 16)
        transpose_tiles(t, keyed, key);
    else
        each_pixel(t, keyed, key);
}
