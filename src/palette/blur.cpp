/* blur.cpp: blurred pixels queued against the image as it stands, and
 * written in one pass by the update.
 *
 * The queue keeps every write queued since the last update. Its first
 * drop_base_size entries are the start-up blocks, so the usual batch
 * allocates nothing; a larger batch doubles the blocks as it goes, and the
 * update hands the extra room back, so memory follows the largest batch of
 * the moment and no more. When the queue cannot grow, the write is refused
 * and reported rather than lost later. */
#include "blur.h"

#include "nearest.h"
#include "../base/heap.h"
#include "../base/result.h"

drop_vars drop_state = {0, drop_base_size, nullptr, nullptr};

/* drop_room: true when the queue has room for one more write, growing it
 * when full. A failed step leaves the queue as it was: a larger offsets
 * block alone is only unused room. */
static bool drop_room(void)
{
    if (drop_state.drop_count < drop_state.drop_capacity)
        return true;
    if (drop_state.drop_capacity >= drop_max_size)
        return false;
    const int32_t grown = drop_state.drop_capacity * 2;
    void *offsets = heap_resize(drop_state.drop_offsets, static_cast<size_t>(grown) * sizeof(int32_t));
    if (!offsets)
        return false;
    drop_state.drop_offsets = static_cast<int32_t *>(offsets);
    void *values = heap_resize(drop_state.drop_values, static_cast<size_t>(grown));
    if (!values)
        return false;
    drop_state.drop_values = static_cast<uint8_t *>(values);
    drop_state.drop_capacity = grown;
    return true;
}

/* drop_shrink: an empty queue back to its start-up size. The offsets block
 * decides the capacity; a values block left larger is harmless. */
static void drop_shrink(void)
{
    if (drop_state.drop_capacity <= drop_base_size)
        return;
    void *offsets = heap_resize(drop_state.drop_offsets, drop_base_size * sizeof(int32_t));
    if (!offsets)
        return;
    drop_state.drop_offsets = static_cast<int32_t *>(offsets);
    drop_state.drop_capacity = drop_base_size;
    if (void *values = heap_resize(drop_state.drop_values, drop_base_size))
        drop_state.drop_values = static_cast<uint8_t *>(values);
}

/* pdrop8: queues the entry nearest to the pixel's colour moved the
 * percentage of the way to the average of its 3x3 block; 1 when the
 * percentage is 0, (x, y) is off the screen or the queue cannot grow. */
int32_t pdrop8(const screen_rec *s, int32_t x, int32_t y, int32_t percentage)
{
    const int32_t w = s->width, h = s->height;
    if (percentage == 0 || !on_screen(w, h, x, y))
        return report(QV_PDROP8_REFUSED);
    if (!drop_room())
        return report(QV_PDROP8_REFUSED);

    const int32_t x0 = x > 0 ? x - 1 : 0, x1 = x < w - 1 ? x + 1 : x;
    const int32_t y0 = y > 0 ? y - 1 : 0, y1 = y < h - 1 ? y + 1 : y;
    int32_t sum[3] = {0, 0, 0};
    for (int32_t yy = y0; yy <= y1; yy++) {
        const uint8_t *row = s->bits + pixel_offset(w, h, 0, yy);
        for (int32_t xx = x0; xx <= x1; xx++) {
            const uint8_t *e = s->pal_table + 4 * row[xx];
            sum[0] += e[0];
            sum[1] += e[1];
            sum[2] += e[2];
        }
    }
    const int32_t n = (x1 - x0 + 1) * (y1 - y0 + 1);

    const uint32_t o = pixel_offset(w, h, x, y);
    const uint8_t *own = s->pal_table + 4 * s->bits[o];
    int32_t moved[3];
    for (int ch = 0; ch < 3; ch++) {
        const int64_t c0 = own[ch], a = sum[ch] / n;
        moved[ch] = colour_clamp(c0 - ((c0 - a) * percentage) / 100);
    }
    drop_state.drop_offsets[drop_state.drop_count] = static_cast<int32_t>(o);
    drop_state.drop_values[drop_state.drop_count] =
        static_cast<uint8_t>(nearest_color(s->pal_table, moved[2], moved[1], moved[0]));
    drop_state.drop_count++;
    return 0;
}

/* drop8_updat: writes every queued entry into the given screen, in the
 * order queued, skipping offsets its pixel bytes do not reach, and empties
 * the queue. */
int32_t drop8_updat(const screen_rec *s)
{
    const uint64_t size =
        (s->width > 0 && s->height > 0) ? static_cast<uint64_t>(s->width) * static_cast<uint64_t>(s->height) : 0;
    for (int32_t k = 0; k < drop_state.drop_count; k++) {
        const uint32_t o = static_cast<uint32_t>(drop_state.drop_offsets[k]);
        if (o < size)
            s->bits[o] = drop_state.drop_values[k];
    }
    drop_state.drop_count = 0;
    drop_shrink();
    return 0;
}
