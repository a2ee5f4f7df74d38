/* bench_pixels.cpp: single pixels, and the bandwidth reference. */
#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "exports/commands.h"

static void bandwidth_memcpy(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(state.range(0)) * state.range(1);
    std::vector<uint8_t> src(n, 1), dst(n);
    for (auto _ : state) {
        memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(bandwidth_memcpy)->Args({640, 480})->Args({1920, 1080});

static void pixel_pset8(benchmark::State &state)
{
    bench_screen s(640, 480);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv_pset8(s.word(), i % 640, (i / 640) % 480, i));
        i += 7919;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(pixel_pset8);

static void pixel_pget8(benchmark::State &state)
{
    bench_screen s(640, 480);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv_pget8(s.word(), i % 640, (i / 640) % 480, 0));
        i += 7919;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(pixel_pget8);
