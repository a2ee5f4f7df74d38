/* encoding.h: a script file's bytes as the text the reader takes. */
#ifndef QV_PLAY_ENCODING_H
#define QV_PLAY_ENCODING_H

#include <stddef.h>
#include <stdint.h>

/* decode_script: the bytes of a script file as UTF-8 text ending in a 0,
 * in memory from malloc. A UTF-8 byte-order mark is dropped; a file that
 * starts with a UTF-16 byte-order mark (either order, as Windows
 * PowerShell's `>` writes) is converted, a lone surrogate becoming U+FFFD.
 * Null, with the reason in problem, when the text cannot be taken: UTF-16
 * of an odd length, a NUL character (which would end the text early, and
 * is what UTF-16 without its mark looks like), no memory. */
char *decode_script(const uint8_t *bytes, size_t size, char *problem, size_t problem_size);

#endif
