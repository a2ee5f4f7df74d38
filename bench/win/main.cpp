/* main.cpp: qv_bench_win DLL [--samples N] [--min-ms M] [--batches K] [--filter TEXT]
 *
 * Times the workloads through the DLL's exports, beside copies of the same
 * bytes and the plain forms, in this one process; writes the rows as JSON
 * to standard output (progress goes to standard error). */
#include <cpuid.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "host.h"
#include "timing.h"

/* cpu_context: what the processor reports and the path the library's
 * start-up rules pick from it: SSSE3, then SSE4.1, then AVX2 when the
 * system also saves the YMM state (XGETBV); the bench's capped build
 * (its file name ends in _sse2.dll) always runs SSE2. */
int host_path;

static std::string cpu_context(const char *dll)
{
    const char *slash = strrchr(dll, '\\'), *fwd = strrchr(dll, '/');
    const char *dll_name = fwd > slash ? fwd + 1 : slash ? slash + 1 : dll;
    unsigned a = 0, b = 0, c = 0, d = 0;
    char vendor[13] = {0}, brand[49] = {0};
    __get_cpuid(0, &a, &b, &c, &d);
    memcpy(vendor, &b, 4);
    memcpy(vendor + 4, &d, 4);
    memcpy(vendor + 8, &c, 4);
    if (__get_cpuid_max(0x80000000, nullptr) >= 0x80000004)
        for (unsigned i = 0; i < 3; i++) {
            unsigned r[4];
            __get_cpuid(0x80000002 + i, &r[0], &r[1], &r[2], &r[3]);
            memcpy(brand + 16 * i, r, 16);
        }
    __get_cpuid(1, &a, &b, &c, &d);
    const bool sse2 = d & bit_SSE2, ssse3 = c & bit_SSSE3, sse41 = c & bit_SSE4_1, avx = c & bit_AVX,
               osxsave = c & bit_OSXSAVE;
    bool ymm = false;
    if (osxsave) {
        uint32_t lo, hi;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        ymm = (lo & 6) == 6;
    }
    bool avx2 = false;
    if (__get_cpuid_max(0, nullptr) >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        avx2 = b & bit_AVX2;
    }
    const char *path = "SSE2";
    if (ssse3) {
        path = "SSSE3";
        if (sse41) {
            path = "SSE4.1";
            if (avx && osxsave && ymm && avx2)
                path = "AVX2";
        }
    }
    if (strstr(dll_name, "_sse2"))
        path = "SSE2";
    host_path = !strcmp(path, "SSE2") ? 0 : !strcmp(path, "SSSE3") ? 1 : !strcmp(path, "SSE4.1") ? 2 : 3;
    const char *bp = brand;
    while (*bp == ' ')
        bp++;
    std::string b_trim(bp);
    while (!b_trim.empty() && b_trim.back() == ' ')
        b_trim.pop_back();
    char s[768];
    snprintf(s, sizeof s,
             "{\"host\": \"qv_bench_win\", \"vendor\": \"%s\", \"brand\": \"%s\", \"sse2\": %d, \"ssse3\": %d, "
             "\"sse41\": %d, \"avx\": %d, \"osxsave\": %d, \"ymm_saved\": %d, \"avx2\": %d, \"path\": \"%s\", "
             "\"ticks_per_second\": %.0f, \"samples\": %d, \"min_ms\": %g, \"batches\": %d, \"dll\": \"%s\"}",
             vendor, b_trim.c_str(),
             sse2, ssse3, sse41, avx, osxsave, ymm, avx2, path, ticks_per_second(), opts.samples, opts.min_ms, opts.batches, dll_name);
    return s;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: qv_bench_win DLL [--samples N] [--min-ms M] [--batches K] [--filter TEXT]\n");
        return 2;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--samples"))
            opts.samples = atoi(argv[i + 1]) < 1 ? 1 : atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--min-ms"))
            opts.min_ms = atof(argv[i + 1]);
        else if (!strcmp(argv[i], "--batches"))
            opts.batches = atoi(argv[i + 1]) < 1 ? 1 : atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--filter"))
            opts.filter = argv[i + 1];
    }
    if (!load_qv(argv[1]) || !plain_tables_ready())
        return 2;
    const std::string context = cpu_context(argv[1]);
    for (int pass = 1; pass <= opts.samples; pass++) {
        fprintf(stderr, "pass %d of %d\n", pass, opts.samples);
        run_clock();
        run_copies();
        run_slots();
        run_draw();
        run_palette();
        run_scaling();
        run_frame();
    }
    write_json(stdout, context.c_str());
    return 0;
}
