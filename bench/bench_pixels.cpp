/* bench_pixels.cpp: the bandwidth references, memcpy and memset of whole
 * screens (items are bytes), and single pixels. */
#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "exports/commands.h"

// Measures whole-screen memcpy and memset as a yardstick for the drawing rates, and then single
// pixels written and read through the commands, with positions that jump about the screen.
static void bandwidth(benchmark::State &state, bool copy, int32_t w, int32_t h)
{
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<uint8_t> src(n, 1), dst(n);
    uint8_t c = 0;
    for (auto _ : state) {
        // The fill byte changes each round and wraps after 255, while the copy always moves the
        // same ones.
        if (copy)
            memcpy(dst.data(), src.data(), n);
        else
            memset(dst.data(), ++c, n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK_CAPTURE(bandwidth, memcpy_640/ref, true, 640, 480);
BENCHMARK_CAPTURE(bandwidth, memcpy_1920/ref, true, 1920, 1080);
BENCHMARK_CAPTURE(bandwidth, memset_640/ref, false, 640, 480);
BENCHMARK_CAPTURE(bandwidth, memset_1920/ref, false, 1920, 1080);

static void pixel_pset8(benchmark::State &state)
{
    bench_screen s(640, 480);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv_pset8(s.word(), i % 640, (i / 640) % 480, i));
        // 7919 is 12 * 640 + 239, so each step lands 12 or 13 rows further on; the remainders
        // above keep x and y on the screen.
        i += 7919;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(pixel_pset8)->Name("pset/qv");

static void pixel_pget8(benchmark::State &state)
{
    bench_screen s(640, 480);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv_pget8(s.word(), i % 640, (i / 640) % 480, 0));
        // The same walk as in pixel_pset8, so the two rates compare.
        i += 7919;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(pixel_pget8)->Name("pget/qv");
