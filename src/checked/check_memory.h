/* check_memory.h: whether a range of the host's address space can be read
 * or written, asked of the platform page by page run. */
#ifndef QV_CHECKED_CHECK_MEMORY_H
#define QV_CHECKED_CHECK_MEMORY_H

#include <stdint.h>

enum mem_access { mem_read, mem_write };

struct mem_fault {
    const char *what; /* null when the whole range is usable */
    uint32_t at;      /* first byte that is not */
};

/* mem_check: whether every byte of size bytes from address is committed
 * memory with the access asked for; guard pages and no-access pages never
 * are. An empty range always is. */
mem_fault mem_check(uint32_t address, uint32_t size, mem_access access);

/* mem_check_text: whether a NUL-terminated text at address can be read as
 * far as a copy into a buffer of room bytes reads it: up to its NUL, or
 * room - 1 bytes, whichever comes first. */
mem_fault mem_check_text(uint32_t address, uint32_t room);

#endif
