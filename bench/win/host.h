/* host.h: the Windows bench host's view of the DLL and of its screens.
 *
 * The DLL is loaded by path and every command is called through its
 * decorated export, as a host program calls it. Screens are host records
 * with their own pixels and colour table; the plain forms of the tests
 * work on the same records. */
#ifndef QV_BENCH_WIN_HOST_H
#define QV_BENCH_WIN_HOST_H

#include <stdint.h>
#include <string.h>

#include <vector>

#include "bench_screen.h"

typedef int32_t(__stdcall *qv_cmd)(int32_t, int32_t, int32_t, int32_t);

struct qv_api {
    qv_cmd circle8, clrdgr, cpset8, drop8_updat, fill8, gdecode8, gencode8, gfree8, gkeep8, gmode8, grot8, grtn8,
        line8, pallock, pdrop8, pget8, pset8, rotset8, seek_resid, soquare8;
};
extern qv_api qv;

/* load_qv: LoadLibrary of the path and every command above by its
 * decorated name; false (with a message) when one is missing. */
bool load_qv(const char *path);

/* The bench host's screens are the native benchmarks' own. */
typedef bench_screen host_screen;

/* host_path: the processor path of the DLL timed (cpu_path of cpu.h),
 * for the library code compiled into this host. */
extern int host_path;

/* lit: the pixels of the screen that are not index 0. */
int64_t lit(host_screen &s);
/* locks_set: entry i's lock byte set to value through the export, and in
 * the host's own copy, host_locks, which the plain forms read. */
void locks_set(int i, uint8_t value);
extern uint8_t host_locks[256];

/* span32_fill: the classic span fill of the four-connected region of
 * (x, y) with index c (span_fill.cpp). */
void span32_fill(host_screen &s, int32_t x, int32_t y, int32_t c);

/* The workload groups, each recording its rows. */
void run_copies();
void run_slots();
void run_draw();
void run_palette();
void run_scaling();
void run_frame();
void run_clock();

/* plain_tables_ready: the sine and cosine tables the plain rotation reads. */
bool plain_tables_ready();

#endif
