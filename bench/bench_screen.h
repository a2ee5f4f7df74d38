/* bench_screen.h: screens for the benchmarks, and the naming of their
 * results: every benchmark is "workload/implementation", with items
 * counted in the workload's unit (pixels drawn, searches, bytes) so that
 * the report can set any two implementations of a workload side by side. */
#ifndef QV_BENCH_SCREEN_H
#define QV_BENCH_SCREEN_H

#include <stdint.h>
#include <string.h>

#include <vector>

#include "bench_data.h"
#include "base/screen.h"

struct bench_screen {
    screen_rec rec;
    std::vector<uint8_t> pixels;
    uint8_t table[1024];

    bench_screen(int32_t w, int32_t h) : pixels(static_cast<size_t>(w) * h)
    {
        memset(&rec, 0, sizeof rec);
        memset(table, 0, sizeof table);
        rec.width = w;
        rec.height = h;
        rec.pal_mode = 1;
        rec.bits = pixels.data();
        rec.pal_table = table;
    }
    int32_t word() { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(&rec)); }
    /* row: the bytes of row y (y = 0 the top row) */
    uint8_t *row(int32_t y) { return rec.bits + pixel_offset(rec.width, rec.height, 0, y); }
};

/* show: a top-down picture of the screen's size onto the screen. */
static inline void show(bench_screen &s, const std::vector<uint8_t> &picture)
{
    for (int32_t y = 0; y < s.rec.height; y++)
        memcpy(s.row(y), picture.data() + static_cast<size_t>(y) * s.rec.width, s.rec.width);
}

#endif
