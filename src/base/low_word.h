/* low_word.h: words that cannot be the address of anything.
 *
 * Windows never maps the first 64 KiB of a process, so a pointer word below
 * 65 536 (0 above all) can only be a host's mistake, and following it would
 * fault inside the host. The export wrappers refuse such a word, and a
 * record whose pixel or colour-table pointer is such a word, or whose sides
 * give 2^31 pixels or more, before the command reads or writes anything; no
 * valid call is turned away. */
#ifndef QV_BASE_LOW_WORD_H
#define QV_BASE_LOW_WORD_H

#include <stdint.h>

#include "screen.h"

enum { low_word_limit = 0x10000 };

/* low_word: w lies in the first 64 KiB, where nothing is ever mapped. */
static inline bool low_word(uint32_t w) { return w < low_word_limit; }

/* address_of: the address a pointer holds, as the word that would carry it. */
static inline uint32_t address_of(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

static inline bool low_pointer(const void *p) { return low_word(address_of(p)); }

/* bits_missing: the screen has pixels but its pixel pointer is low. A screen
 * of width or height 0 has no pixel any command could reach, so a null
 * pointer there is a valid empty screen, and it is drawn on as before. */
static inline bool bits_missing(const screen_rec *s) { return low_pointer(s->bits) && s->width > 0 && s->height > 0; }

/* too_many_pixels: both sides are positive and width x height, taken in 64
 * bits, is 2^31 or more. No such screen fits in a 32-bit process, so the
 * record is wrong, and its pixel offsets would wrap past the buffer it
 * names. A side of 0 or below leaves no pixel to address. */
static inline bool too_many_pixels(const screen_rec *s)
{
    return s->width > 0 && s->height > 0 && static_cast<int64_t>(s->width) * s->height >= (int64_t(1) << 31);
}

/* no_pixels: the word names no record, or a record whose pixels are missing
 * or cannot all lie in memory: low_word, bits_missing or too_many_pixels.
 * It runs before every pixel a host sets or reads one call at a time, so
 * the sides are read once and tested once for the two refusals that need
 * both positive, and for positive sides a product that overflows 32 signed
 * bits is exactly one of 2^31 or more. */
static inline bool no_pixels(qv_word w)
{
    if (low_word(static_cast<uint32_t>(w)))
        return true;
    const screen_rec *s = word_screen(w);
    if (s->width <= 0 || s->height <= 0)
        return false;
    int32_t count;
    return low_pointer(s->bits) || __builtin_mul_overflow(s->width, s->height, &count);
}

/* no_colours: the word names no record, or a record without a colour table. */
static inline bool no_colours(qv_word w)
{
    return low_word(static_cast<uint32_t>(w)) || low_pointer(word_screen(w)->pal_table);
}

#endif
