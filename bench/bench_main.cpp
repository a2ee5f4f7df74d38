/* bench_main.cpp: the benchmarks of the native build, compiled exactly as
 * the DLL is, with the peer libraries started beside it. */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "dll/cpu_select.h"
#include "dll/startup.h"
#include "peers.h"

int main(int argc, char **argv)
{
    if (!module_attach() || !al_start())
        return 1;
    /* QV_BENCH_PATH=0 ... 3 runs a processor path below the best. */
    if (const char *path = getenv("QV_BENCH_PATH"))
        cpu_select(atoi(path));
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
