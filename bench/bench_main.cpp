/* bench_main.cpp: the benchmarks of the native build, compiled exactly as
 * the DLL is. Every figure is read beside the memory-bandwidth reference
 * of the same bytes in the same run. */
#include <benchmark/benchmark.h>

#include "host/startup.h"

int main(int argc, char **argv)
{
    if (!module_attach())
        return 1;
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
