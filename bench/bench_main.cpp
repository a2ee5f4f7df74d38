/* bench_main.cpp: the benchmarks of the native build, compiled exactly as
 * the DLL is, with the peer libraries started beside it. */
#include <benchmark/benchmark.h>

#include "host/startup.h"
#include "peers.h"

int main(int argc, char **argv)
{
    if (!module_attach() || !al_start())
        return 1;
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
