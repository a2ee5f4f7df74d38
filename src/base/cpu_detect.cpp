/* cpu_detect.cpp: what the processor and the operating system support. */
#include "cpu.h"

#include <cpuid.h>
#include <stdint.h>

/* The operating system must save the YMM state before AVX2 may be used:
 * OSXSAVE set, and XCR0 with both the SSE and the AVX bits. */
static bool os_saves_ymm(void)
{
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    (void)hi;
    return (lo & 6) == 6;
}

int cpu_detect(void)
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return cpu_sse2;
    int path = cpu_sse2;
    if (c & bit_SSSE3)
        path = cpu_ssse3;
    if (path == cpu_ssse3 && (c & bit_SSE4_1))
        path = cpu_sse41;
    bool avx = (c & bit_AVX) && (c & bit_OSXSAVE) && os_saves_ymm();
    if (path == cpu_sse41 && avx && __get_cpuid_max(0, nullptr) >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        if (b & bit_AVX2)
            path = cpu_avx2;
    }
    return path;
}

bool cpu_fast_strings(void)
{
    unsigned a, b, c, d;
    if (__get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid_count(7, 0, a, b, c, d);
    return (b >> 9) & 1;
}

const char *cpu_path_name(int path)
{
    switch (path) {
    case cpu_ssse3: return "SSSE3";
    case cpu_sse41: return "SSE4.1";
    case cpu_avx2: return "AVX2";
    default: return "SSE2";
    }
}
