/* plain_link.cpp: the module variables the plain forms read, for the plain
 * forms linked into this host (the DLL keeps its own).
 * Only the rotation's tables are used; they are built by the library's own
 * routine, so the plain rotation samples exactly as the DLL's does. */
#include <stdlib.h>

#include "host.h"
#include "base/heap.h"
#include "slots/slots.h"
#include "slots/trig.h"

rot_vars rot_state;

void *heap_alloc(size_t n) { return malloc(n); }

bool plain_tables_ready() { return rot_state.sin_table || build_trig_tables() == 0; }
