/* heap.h: the library's only way to the C heap.
 *
 * Every block of the library comes from malloc, calloc and realloc through
 * these routines, so that the tests can make one chosen allocation fail and
 * watch what a command does then, and can count the library's own blocks. */
#ifndef QV_BASE_HEAP_H
#define QV_BASE_HEAP_H

#include <stddef.h>
#include <stdint.h>

void *heap_alloc(size_t n);
void *heap_zalloc(size_t n);
void *heap_resize(void *p, size_t n);
void heap_free(void *p);

#ifdef QV_FAULT_INJECTION
/* Calls left to succeed before one allocation fails; -1 never fails.
 * After the failing call it returns to -1, and with heap_fail_persists set
 * every later allocation fails as well, until it is cleared. */
extern int heap_fail_countdown;
extern bool heap_fail_persists;

/* The library's blocks now held, and their bytes as the C heap sizes them;
 * 64-bit, so that no length of run can wrap them. */
extern int64_t heap_live_blocks, heap_live_bytes;
#endif

#endif
