/* bench_palette.cpp: the nearest-colour search beside the plain loops and
 * Allegro's bestfit_color, the colour step and the blur of a 64 x 64 block
 * with its update, beside their plain forms. */
#include <random>

#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "exports/commands.h"
#include "palette/blur.h"
#include "palette/lock.h"
#include "palette_plain.h"
#include "peers.h"

/* A random palette with a few locked entries. */
static void random_palette(bench_screen &s, std::mt19937 &rng)
{
    for (int i = 0; i < 1024; i++)
        s.table[i] = static_cast<uint8_t>(rng());
    for (int i = 0; i < 256; i++)
        pal_state.pal_lock[i] = rng() % 16 == 0;
}

/* The search as a tight loop in 32-bit arithmetic, one entry at a time: a
 * stricter baseline than the exact 64-bit form of the tests. */
static int loop32_nearest(const uint8_t *table, int32_t r, int32_t g, int32_t b)
{
    int32_t best = 16777216;
    int found = 0;
    for (int i = 0; i < 256; i++) {
        if (pal_state.pal_lock[i])
            continue;
        const uint8_t *e = table + 4 * i;
        int32_t d = (e[2] - r) * (e[2] - r) + (e[1] - g) * (e[1] - g) + (e[0] - b) * (e[0] - b);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

static int qv_search(bench_screen &s, int32_t r, int32_t g, int32_t b) { return qv_seek_resid(s.word(), r, g, b); }
static int plain_search(bench_screen &s, int32_t r, int32_t g, int32_t b)
{
    return plain_nearest(s.table, pal_state.pal_lock, r, g, b);
}
static int loop32_search(bench_screen &s, int32_t r, int32_t g, int32_t b) { return loop32_nearest(s.table, r, g, b); }
/* Allegro matches 6-bit components and knows no locks. */
static int allegro_search(bench_screen &, int32_t r, int32_t g, int32_t b) { return al_bestfit(r, g, b); }

/* nearest_bench: one search per item, for colours spread over the cube. */
static void nearest_bench(benchmark::State &state, int (*search)(bench_screen &, int32_t, int32_t, int32_t))
{
    bench_screen s(1, 1);
    std::mt19937 rng(1);
    random_palette(s, rng);
    al_palette_from(s.table);
    uint32_t q = 0;
    for (auto _ : state) {
        for (int k = 0; k < 64; k++) {
            benchmark::DoNotOptimize(search(s, q & 255, (q >> 8) & 255, (q >> 16) & 255));
            q += 0x9E3779B9u;
        }
    }
    state.SetItemsProcessed(state.iterations() * 64);
    memset(pal_state.pal_lock, 0, 256);
}
BENCHMARK_CAPTURE(nearest_bench, nearest/qv, qv_search);
BENCHMARK_CAPTURE(nearest_bench, nearest/plain, plain_search);
BENCHMARK_CAPTURE(nearest_bench, nearest/loop32, loop32_search);
BENCHMARK_CAPTURE(nearest_bench, nearest/allegro, allegro_search);

/* random_picture: random pixels over a random palette, nothing locked. */
static void random_picture(bench_screen &s, uint32_t seed)
{
    std::mt19937 rng(seed);
    random_palette(s, rng);
    memset(pal_state.pal_lock, 0, 256);
    for (auto &p : s.pixels)
        p = static_cast<uint8_t>(rng());
}

/* colour_step: one pixel of a 64 x 64 block stepped half way towards an
 * index, per item. */
static void colour_step(benchmark::State &state, bool plain)
{
    bench_screen s(64, 64);
    random_picture(s, 2);
    qv_clrdgr(50, 0, 0, 0);
    uint32_t i = 0;
    for (auto _ : state) {
        const int32_t x = i & 63, y = (i >> 6) & 63, t = (i * 7) & 255;
        if (plain) {
            uint8_t &p = s.row(y)[x];
            p = static_cast<uint8_t>(plain_colour_step(s.table, pal_state.pal_lock, p, t, 50));
        } else {
            benchmark::DoNotOptimize(qv_cpset8(s.word(), x, y, t));
        }
        i++;
    }
    state.SetItemsProcessed(state.iterations());
    qv_clrdgr(0, 0, 0, 0);
}
BENCHMARK_CAPTURE(colour_step, colour_step/qv, false);
BENCHMARK_CAPTURE(colour_step, colour_step/plain, true);

/* blur_64: every pixel of a 64 x 64 block queued, then one update; the
 * plain form computes every pixel's index from the unchanged picture and
 * writes them after. */
static void blur_64(benchmark::State &state, bool plain)
{
    bench_screen s(64, 64);
    random_picture(s, 3);
    static uint8_t out[64 * 64];
    for (auto _ : state) {
        if (plain) {
            for (int32_t y = 0; y < 64; y++)
                for (int32_t x = 0; x < 64; x++)
                    out[y * 64 + x] = static_cast<uint8_t>(plain_blur(s.rec.bits, 64, 64, s.table, pal_state.pal_lock, x, y, 50));
            for (int32_t y = 0; y < 64; y++)
                memcpy(s.row(y), out + y * 64, 64);
        } else {
            for (int32_t y = 0; y < 64; y++)
                for (int32_t x = 0; x < 64; x++)
                    qv_pdrop8(s.word(), x, y, 50);
            qv_drop8_updat(s.word(), 0, 0, 0);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK_CAPTURE(blur_64, blur_64/qv, false);
BENCHMARK_CAPTURE(blur_64, blur_64/plain, true);

/* The update alone, of a full queue of 64 x 64 writes: queued once; the
 * update leaves the entries in place, so each round only refills the count. */
static void blur_update_64(benchmark::State &state)
{
    bench_screen s(64, 64);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++)
            qv_pdrop8(s.word(), x, y, 50);
    for (auto _ : state) {
        drop_state.drop_count = 64 * 64;
        qv_drop8_updat(s.word(), 0, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(blur_update_64)->Name("blur_update_64/qv");
