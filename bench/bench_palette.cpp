/* bench_palette.cpp: the nearest-colour search beside the plain loop, the
 * colour step, and the blur of a 64 x 64 block with its update. */
#include <random>

#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "exports/commands.h"
#include "host/state.h"

/* A random palette with a few locked entries, and random colours to find. */
static void random_palette(bench_screen &s, std::mt19937 &rng)
{
    for (int i = 0; i < 1024; i++)
        s.table[i] = static_cast<uint8_t>(rng());
    for (int i = 0; i < 256; i++)
        pal_lock[i] = rng() % 16 == 0;
}

/* The search written the plain way: one entry at a time. */
static int plain_nearest(const uint8_t *table, int32_t r, int32_t g, int32_t b)
{
    int32_t best = 16777216;
    int found = 0;
    for (int i = 0; i < 256; i++) {
        if (pal_lock[i])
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

static int plain_search(bench_screen &s, int32_t r, int32_t g, int32_t b) { return plain_nearest(s.table, r, g, b); }

static int seek_resid(bench_screen &s, int32_t r, int32_t g, int32_t b) { return qv_seek_resid(s.word(), r, g, b); }

/* nearest_bench: one search per round for a colour spread over the cube. */
static void nearest_bench(benchmark::State &state, int (*search)(bench_screen &, int32_t, int32_t, int32_t))
{
    bench_screen s(1, 1);
    std::mt19937 rng(1);
    random_palette(s, rng);
    uint32_t q = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(search(s, q & 255, (q >> 8) & 255, (q >> 16) & 255));
        q += 0x9E3779B9u;
    }
    state.SetItemsProcessed(state.iterations());
    memset(pal_lock, 0, 256);
}
BENCHMARK_CAPTURE(nearest_bench, plain_loop, plain_search);
BENCHMARK_CAPTURE(nearest_bench, seek_resid, seek_resid);

/* random_picture: random pixels over a random palette, nothing locked. */
static void random_picture(bench_screen &s, uint32_t seed)
{
    std::mt19937 rng(seed);
    random_palette(s, rng);
    memset(pal_lock, 0, 256);
    for (auto &p : s.pixels)
        p = static_cast<uint8_t>(rng());
}

static void palette_colour_step(benchmark::State &state)
{
    bench_screen s(64, 64);
    random_picture(s, 2);
    qv_clrdgr(50, 0, 0, 0);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv_cpset8(s.word(), i & 63, (i >> 6) & 63, (i * 7) & 255));
        i++;
    }
    state.SetItemsProcessed(state.iterations());
    qv_clrdgr(0, 0, 0, 0);
}
BENCHMARK(palette_colour_step);

/* Every pixel of a 64 x 64 block queued, then one update. */
static void palette_blur_64x64(benchmark::State &state)
{
    bench_screen s(64, 64);
    random_picture(s, 3);
    for (auto _ : state) {
        for (int32_t y = 0; y < 64; y++)
            for (int32_t x = 0; x < 64; x++)
                qv_pdrop8(s.word(), x, y, 50);
        qv_drop8_updat(s.word(), 0, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(palette_blur_64x64);

/* The update alone, of a full queue of 64 x 64 writes: queued once; the
 * update leaves the entries in place, so each round only refills the count. */
static void palette_blur_update_64x64(benchmark::State &state)
{
    bench_screen s(64, 64);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++)
            qv_pdrop8(s.word(), x, y, 50);
    for (auto _ : state) {
        drop_count = 64 * 64;
        qv_drop8_updat(s.word(), 0, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(palette_blur_update_64x64);
