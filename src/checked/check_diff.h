/* check_diff.h: where two copies of a screen part, for the recorder, which
 * compares every screen it records before and after each call.
 * Plain form: plain_diff_first in tests/plain/diff_plain.cpp; compared in
 * recording_test.cpp on random copies. */
#ifndef QV_CHECKED_CHECK_DIFF_H
#define QV_CHECKED_CHECK_DIFF_H

#include <stdint.h>

/* diff_first: the first i in from ... n - 1 with a[i] != b[i], or n when
 * the two agree there. Sixteen bytes a step. */
uint32_t diff_first(const uint8_t *a, const uint8_t *b, uint32_t from, uint32_t n);

/* diff_run_end: from a differing byte at `from`, the end of its run: the
 * first i after it that starts diff_gap bytes in a row that agree, or n.
 * Short agreeing gaps stay inside a run, so a run costs its header only
 * where the gap it saves is longer. */
enum { diff_gap = 8 };
uint32_t diff_run_end(const uint8_t *a, const uint8_t *b, uint32_t from, uint32_t n);

#endif
