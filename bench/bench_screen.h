/* bench_screen.h: screens for the benchmarks. */
#ifndef QV_BENCH_SCREEN_H
#define QV_BENCH_SCREEN_H

#include <stdint.h>
#include <string.h>

#include <vector>

#include "host/screen.h"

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
};

#endif
