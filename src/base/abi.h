/* abi.h: the calling form every exported command shares.
 *
 * A command takes four 32-bit words and returns one signed 32-bit result,
 * with the callee removing the 16 bytes of arguments (stdcall). The library
 * only makes sense in a 32-bit process, so a word can carry an address. */
#ifndef QV_BASE_ABI_H
#define QV_BASE_ABI_H

#include <stdint.h>

static_assert(sizeof(void *) == 4, "qv_pix8 is a 32-bit library");

#if defined(_WIN32)
#define QV_CALL __stdcall
#else
#define QV_CALL __attribute__((stdcall))
#endif

typedef int32_t qv_word;

/* word_ptr: the address carried by a word, as a pointer of the wanted type. */
template <typename T> static inline T *word_ptr(qv_word w)
{
    return reinterpret_cast<T *>(static_cast<uintptr_t>(static_cast<uint32_t>(w)));
}

#endif
