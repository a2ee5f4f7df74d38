/* result.h: the result convention.
 *
 * A command hands back a value by returning its negation: 0 for plain
 * success, -code for an error, -index for a reported palette index. */
#ifndef QV_BASE_RESULT_H
#define QV_BASE_RESULT_H

#include <stdint.h>

/* The results a host can name are the public header's QV_* constants. */
#include "../../include/qv_pix8.h"

/* report: the result that hands value v back to the host. Done in unsigned
 * arithmetic so that no value, however large, overflows. */
static inline int32_t report(int32_t v) { return static_cast<int32_t>(0u - static_cast<uint32_t>(v)); }

#endif
