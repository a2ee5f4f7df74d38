/* free.cpp: emptying a range of slots. */
#include "slots.h"

#include "../base/heap.h"
#include "../base/result.h"

/* Size an emptied slot's buffers keep. */
enum { empty_buffer_size = 64 };

/* empty_slot: the slot emptied, with fresh buffers of the emptied size in
 * place of its old ones; false when they cannot be had, the slot then
 * untouched. Shrinking the old buffers in place could not be undone if the
 * second one failed, so both new blocks are had first. */
static bool empty_slot(slot_rec &slot)
{
    uint8_t *pixels = static_cast<uint8_t *>(heap_alloc(empty_buffer_size));
    uint8_t *pal = static_cast<uint8_t *>(heap_alloc(empty_buffer_size));
    if (!pixels || !pal) {
        heap_free(pixels);
        heap_free(pal);
        return false;
    }
    heap_free(slot.pixels);
    heap_free(slot.pal);
    slot.pixels = pixels;
    slot.pal = pal;
    slot.w = 0;
    slot.h = 0;
    slot.kept = 0;
    slot.has_pal = 0;
    return true;
}

/* gfree8: empties slots first ... last in ascending order. 3 when first is
 * above last. The range is cut to the table, so numbers outside 0 ... 255
 * stand for no slot: -10 ... 300 empties them all, 300 ... 400 none. When a
 * slot's buffers cannot be had it reports 2 at once: earlier slots empty,
 * this one and the later ones exactly as they were. */
int32_t gfree8(int32_t first, int32_t last)
{
    if (first > last)
        return report(QV_GFREE8_BAD_RANGE);
    int32_t lo = first < 0 ? 0 : first;
    int32_t hi = last >= slot_count ? slot_count - 1 : last;
    for (int32_t n = lo; n <= hi; n++)
        if (!empty_slot(slot_state.slot_table[n]))
            return report(QV_GFREE8_NO_MEMORY);
    return 0;
}
