/* bench_clock.cpp: the clock probe of the native runs (clock_probe.h). */
#include <benchmark/benchmark.h>

#include "clock_probe.h"

static void clock_probe(benchmark::State &state)
{
    for (auto _ : state)
        clock_probe_run();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(clock_probe_adds));
}
BENCHMARK(clock_probe)->Name("clock/native");
