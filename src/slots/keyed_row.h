/* keyed_row.h: copying a row of pixels that leaves one index out.
 * Its forms are held to plain_return (tests/plain/slots_plain.cpp) in
 * slots_paths_test.cpp, on every processor path. */
#ifndef QV_SLOTS_KEYED_ROW_H
#define QV_SLOTS_KEYED_ROW_H

#include <stdint.h>

/* copy_row_keyed: dst[i] <- src[i] for i < len wherever src[i] is not key;
 * dst[i] keeps its value wherever it is. */
extern void (*copy_row_keyed)(uint8_t *dst, const uint8_t *src, int32_t len, uint8_t key);

/* copy_rows_keyed: copy_row_keyed over rows rows, each dst_step and
 * src_step bytes on from the one before. */
extern void (*copy_rows_keyed)(uint8_t *dst, int32_t dst_step, const uint8_t *src, int32_t src_step, int32_t len,
                               int32_t rows, uint8_t key);

/* keyed_row_select: copy_row_keyed for the processor path given. */
void keyed_row_select(int path);

#endif
