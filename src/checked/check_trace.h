/* check_trace.h: with QV_PIX8_TRACE set, a line for every call, and a
 * profile of the calls per command when the DLL is unloaded. */
#ifndef QV_CHECKED_CHECK_TRACE_H
#define QV_CHECKED_CHECK_TRACE_H

#include <stdint.h>

#include "check_call.h"

/* trace_call: logs the call and its result, and counts it; ticks is the
 * command's own time in performance-counter ticks (0 for a refused call). */
void trace_call(const check_call &c, int32_t result, bool refused, uint64_t ticks);

/* trace_profile: one line per command called since the last reset. */
void trace_profile(void);

void trace_reset(void);

#endif
