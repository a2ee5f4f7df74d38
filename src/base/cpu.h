/* cpu.h: the processor paths and their detection.
 *
 * SSE2 is the floor every path may assume. Faster paths for later
 * extensions are picked once, at start-up, from what the processor and the
 * operating system say they support; each family of routines (one file per
 * family) offers a select routine, and the dispatch point (dll/cpu_select.h)
 * calls them all. */
#ifndef QV_BASE_CPU_H
#define QV_BASE_CPU_H

enum cpu_path {
    cpu_sse2 = 0,
    cpu_ssse3 = 1,
    cpu_sse41 = 2,
    cpu_avx2 = 3,
};

/* cpu_detect: the best path this processor and system can run. */
int cpu_detect(void);

/* cpu_fast_strings: the processor's rep movsb moves a long block in whole
 * cache lines (ERMSB, CPUID leaf 7), writing them without reading them
 * first. Every processor with it also runs the AVX2 path or comes close;
 * only that path uses it, so the SSE2 floor stays what an old processor
 * runs. */
bool cpu_fast_strings(void);

const char *cpu_path_name(int path);

#endif
