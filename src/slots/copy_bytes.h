/* copy_bytes.h: the library's own copy of a block of pixel bytes.
 *
 * The C runtime's memcpy differs from one host to the next (some are a
 * byte loop); keep and draw-back copy through this one instead. Its forms
 * are held to plain_keep and plain_return (tests/plain/slots_plain.cpp) in
 * slots_paths_test.cpp, on every processor path. */
#ifndef QV_SLOTS_COPY_BYTES_H
#define QV_SLOTS_COPY_BYTES_H

#include <stddef.h>
#include <stdint.h>

/* copy_bytes: dst[i] <- src[i] for i < n; the two blocks do not overlap. */
extern void (*copy_bytes)(uint8_t *dst, const uint8_t *src, size_t n);

/* copy_rows: copy_bytes of len bytes over rows rows, each dst_step and
 * src_step bytes on from the one before. */
extern void (*copy_rows)(uint8_t *dst, int32_t dst_step, const uint8_t *src, int32_t src_step, size_t len,
                         int32_t rows);

/* copy_bytes_select: copy_bytes for the processor path given. */
void copy_bytes_select(int path);

#endif
