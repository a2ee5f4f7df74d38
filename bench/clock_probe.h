/* clock_probe.h: the processor's clock as the bench sees it. A chain of
 * dependent additions runs at one a cycle on the processors the bench runs
 * on, so its time per addition is the period of the clock the code ran at;
 * the report shows it for each process, since a virtual machine's clock
 * moves with the host's load. Items are additions. */
#ifndef QV_BENCH_CLOCK_PROBE_H
#define QV_BENCH_CLOCK_PROBE_H

#include <stdint.h>

enum { clock_probe_adds = 1 << 16 };

static inline void clock_probe_run()
{
    uint32_t x = 0, n = clock_probe_adds / 4;
    __asm__ volatile("1:\n\t"
                     "addl $1, %0\n\t"
                     "addl $1, %0\n\t"
                     "addl $1, %0\n\t"
                     "addl $1, %0\n\t"
                     "decl %1\n\t"
                     "jnz 1b"
                     : "+r"(x), "+r"(n));
}

#endif
