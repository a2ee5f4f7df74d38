/* cpu.h: the processor paths and the one place that picks them.
 *
 * SSE2 is the floor every path may assume. Faster paths for later
 * extensions are picked once, at start-up, from what the processor and the
 * operating system say they support; each family of routines (one file per
 * family) offers a select routine that the dispatch point calls. */
#ifndef QV_HOST_CPU_H
#define QV_HOST_CPU_H

enum cpu_path {
    cpu_sse2 = 0,
    cpu_ssse3 = 1,
    cpu_sse41 = 2,
    cpu_avx2 = 3,
};

/* cpu_detect: the best path this processor and system can run. */
int cpu_detect(void);

/* cpu_select: points every routine family at its form for the path given,
 * clamped to what cpu_detect allows. Start-up calls it with cpu_detect();
 * the tests call it with each path in turn. Returns the path chosen. */
int cpu_select(int path);

/* The path the families run now. */
extern int cpu_active;

const char *cpu_path_name(int path);

#endif
