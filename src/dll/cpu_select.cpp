/* cpu_select.cpp: the processor dispatch point. */
#include "cpu_select.h"

#include "../slots/copy_bytes.h"
#include "../slots/keyed_row.h"
#include "../slots/slots.h"

int cpu_active = cpu_sse2;

int cpu_select(int path)
{
    int best = cpu_detect();
    if (path > best)
        path = best;
    if (path < cpu_sse2)
        path = cpu_sse2;
    cpu_active = path;
    /* Each routine family with more than one form is pointed at its form
     * here, one line a family. */
    copy_bytes_select(path);
    keyed_row_select(path);
    nibbles_select(path);
    return path;
}
