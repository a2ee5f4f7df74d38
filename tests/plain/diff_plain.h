/* diff_plain.h: the recorder's byte search in its plain form, one byte at a
 * time, for comparison with the sixteen-bytes-a-step search of the checked
 * layer (recording_test.cpp). */
#ifndef QV_TESTS_DIFF_PLAIN_H
#define QV_TESTS_DIFF_PLAIN_H

#include <stdint.h>

/* plain_diff_first: the first i in from ... n - 1 with a[i] != b[i], or n. */
uint32_t plain_diff_first(const uint8_t *a, const uint8_t *b, uint32_t from, uint32_t n);

#endif
