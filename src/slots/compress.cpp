/* compress.cpp: packing a slot into the nibble-run form and back. */
#include <string.h>

#include "slots.h"

#include "../base/heap.h"
#include "../base/result.h"

/* gencode8: slot n's pixels replaced by their compressed form. 1 when the
 * slot holds no image (a number outside the table names none) or memory
 * runs out, the slot then as it was; 2 when it is compressed already. */
int32_t gencode8(int32_t n)
{
    slot_rec *slot = slot_at(n);
    if (!slot || slot->kept != 1)
        return report(QV_GCODE8_EMPTY);
    if (slot->encoded == 1)
        return report(QV_GENCODE8_ALREADY);
    const int32_t count = slot->w * slot->h;
    uint8_t *work = static_cast<uint8_t *>(heap_alloc(static_cast<size_t>(count) + count / 4 + 5));
    if (!work)
        return report(QV_GCODE8_EMPTY);
    const int32_t len = encode_nibbles(slot->pixels, count, work);
    void *p = heap_resize(slot->pixels, static_cast<size_t>(len));
    if (!p) {
        heap_free(work);
        return report(QV_GCODE8_EMPTY);
    }
    memcpy(p, work, static_cast<size_t>(len));
    slot->pixels = static_cast<uint8_t *>(p);
    slot->encoded = 1;
    heap_free(work);
    return 0;
}

/* gdecode8: slot n's compressed form replaced by its pixels. 1 when the slot
 * holds no image or memory runs out, the slot then as it was; 2 when it is
 * not compressed. */
int32_t gdecode8(int32_t n)
{
    slot_rec *slot = slot_at(n);
    if (!slot || slot->kept != 1)
        return report(QV_GCODE8_EMPTY);
    if (slot->encoded != 1)
        return report(QV_GDECODE8_NOT_CODED);
    const uint8_t *form = slot->pixels;
    const uint32_t count = static_cast<uint32_t>(form[0]) | static_cast<uint32_t>(form[1]) << 8 |
                           static_cast<uint32_t>(form[2]) << 16 | static_cast<uint32_t>(form[3]) << 24;
    uint8_t *plain = static_cast<uint8_t *>(heap_alloc(count));
    if (!plain)
        return report(QV_GCODE8_EMPTY);
    decode_nibbles(form, plain);
    void *p = heap_resize(slot->pixels, count);
    if (!p) {
        heap_free(plain);
        return report(QV_GCODE8_EMPTY);
    }
    memcpy(p, plain, count);
    slot->pixels = static_cast<uint8_t *>(p);
    slot->encoded = 0;
    heap_free(plain);
    return 0;
}
