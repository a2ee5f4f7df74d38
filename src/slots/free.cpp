/* free.cpp: emptying a range of slots. */
#include "slots.h"

#include "../host/heap.h"
#include "../host/result.h"

/* Size an emptied slot's buffers keep. */
enum { empty_buffer_size = 64 };

/* empty_buffer: resizes one of a slot's buffers to the emptied size; false
 * when that fails, with the old buffer still in place. */
static bool empty_buffer(uint8_t *&buffer)
{
    void *p = heap_resize(buffer, empty_buffer_size);
    if (!p)
        return false;
    buffer = static_cast<uint8_t *>(p);
    return true;
}

/* gfree8: empties slots first ... last in ascending order. 3 when first is
 * above last. The range is cut to the table, so numbers outside 0 ... 255
 * stand for no slot: -10 ... 300 empties them all, 300 ... 400 none. A
 * failed resize reports 2 at once: earlier slots empty, this one without an
 * image, later ones untouched. */
int32_t gfree8(int32_t first, int32_t last)
{
    if (first > last)
        return report(3);
    int32_t lo = first < 0 ? 0 : first;
    int32_t hi = last >= slot_count ? slot_count - 1 : last;
    for (int32_t n = lo; n <= hi; n++) {
        slot_rec &slot = slot_table[n];
        slot.w = 0;
        slot.h = 0;
        slot.kept = 0;
        if (!empty_buffer(slot.pixels))
            return report(2);
        slot.has_pal = 0;
        if (!empty_buffer(slot.pal))
            return report(2);
    }
    return 0;
}
