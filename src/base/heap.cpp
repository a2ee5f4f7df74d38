/* heap.cpp: the C heap, with an optional failure and a count of the
 * library's blocks for the tests. */
#include "heap.h"

#include <stdlib.h>

#ifdef QV_FAULT_INJECTION
#include <malloc.h>

/* block_bytes: the size of a block as the C heap keeps it. */
#ifdef _WIN32
static size_t block_bytes(void *p) { return _msize(p); }
#else
static size_t block_bytes(void *p) { return malloc_usable_size(p); }
#endif

int heap_fail_countdown = -1;
bool heap_fail_persists;
int64_t heap_live_blocks, heap_live_bytes;

/* Set once the countdown has run out while failures persist. */
static bool heap_failing;

static bool heap_should_fail(void)
{
    if (!heap_fail_persists)
        heap_failing = false;
    if (heap_failing)
        return true;
    if (heap_fail_countdown < 0)
        return false;
    if (heap_fail_countdown-- > 0)
        return false;
    heap_failing = heap_fail_persists;
    return true; /* countdown is now -1 again */
}

/* tally: a block of the library appears (+1) or goes (-1). */
static void tally(void *p, int sign)
{
    heap_live_blocks += sign;
    heap_live_bytes += sign * static_cast<int64_t>(block_bytes(p));
}

void *heap_alloc(size_t n)
{
    void *p = heap_should_fail() ? nullptr : malloc(n);
    if (p)
        tally(p, 1);
    return p;
}

void *heap_zalloc(size_t n)
{
    void *p = heap_should_fail() ? nullptr : calloc(n, 1);
    if (p)
        tally(p, 1);
    return p;
}

void *heap_resize(void *p, size_t n)
{
    if (heap_should_fail())
        return nullptr;
    const int64_t old_bytes = p ? static_cast<int64_t>(block_bytes(p)) : 0;
    void *q = realloc(p, n);
    if (q) {
        heap_live_blocks += p ? 0 : 1;
        heap_live_bytes += static_cast<int64_t>(block_bytes(q)) - old_bytes;
    } else if (p && n == 0) { /* realloc to nothing may free the block */
        heap_live_blocks -= 1;
        heap_live_bytes -= old_bytes;
    }
    return q;
}

void heap_free(void *p)
{
    if (p)
        tally(p, -1);
    free(p);
}
#else
void *heap_alloc(size_t n) { return malloc(n); }

void *heap_zalloc(size_t n) { return calloc(n, 1); }

void *heap_resize(void *p, size_t n) { return realloc(p, n); }

void heap_free(void *p) { free(p); }
#endif
