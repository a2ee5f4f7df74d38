/* keyed_row.h: copying a row of pixels that leaves one index out. */
#ifndef QV_SLOTS_KEYED_ROW_H
#define QV_SLOTS_KEYED_ROW_H

#include <stdint.h>

/* copy_row_keyed: dst[i] <- src[i] for i < len wherever src[i] is not key;
 * dst[i] keeps its value wherever it is. */
extern void (*copy_row_keyed)(uint8_t *dst, const uint8_t *src, int32_t len, uint8_t key);

/* keyed_row_select: copy_row_keyed for the processor path given. */
void keyed_row_select(int path);

#endif
