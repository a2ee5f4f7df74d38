/* heap.cpp: the C heap, with an optional failure for the tests. */
#include "heap.h"

#include <stdlib.h>

#ifdef QV_FAULT_INJECTION
int heap_fail_countdown = -1;

static bool heap_should_fail(void)
{
    if (heap_fail_countdown < 0)
        return false;
    if (heap_fail_countdown-- > 0)
        return false;
    return true; /* countdown is now -1 again */
}
#else
static inline bool heap_should_fail(void) { return false; }
#endif

void *heap_alloc(size_t n) { return heap_should_fail() ? nullptr : malloc(n); }

void *heap_zalloc(size_t n) { return heap_should_fail() ? nullptr : calloc(n, 1); }

void *heap_resize(void *p, size_t n) { return heap_should_fail() ? nullptr : realloc(p, n); }

void heap_free(void *p) { free(p); }
