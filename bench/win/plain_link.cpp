/* plain_link.cpp: the module variables the plain forms read, for the plain
 * forms linked into this host (the DLL keeps its own).
 * Only the rotation's tables are used; they are built by the library's own
 * routine, so the plain rotation samples exactly as the DLL's does. */
#include <stdlib.h>

#include "host.h"
#include "host/heap.h"
#include "host/state.h"
#include "slots/trig.h"

int32_t *sin_table, *cos_table;

void *heap_alloc(size_t n) { return malloc(n); }

bool plain_tables_ready() { return sin_table || build_trig_tables() == 0; }
