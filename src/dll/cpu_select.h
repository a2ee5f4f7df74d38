/* cpu_select.h: the one place that points every routine family at its
 * form for a processor path. */
#ifndef QV_DLL_CPU_SELECT_H
#define QV_DLL_CPU_SELECT_H

#include "../base/cpu.h"

/* cpu_select: points every routine family at its form for the path given,
 * clamped to what cpu_detect allows. Start-up calls it with cpu_detect();
 * the tests call it with each path in turn. Returns the path chosen. */
int cpu_select(int path);

/* The path the families run now. */
extern int cpu_active;

#endif
