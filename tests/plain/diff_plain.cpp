/* diff_plain.cpp: the byte search, one byte at a time. */
#include "diff_plain.h"

uint32_t plain_diff_first(const uint8_t *a, const uint8_t *b, uint32_t from, uint32_t n)
{
    for (uint32_t i = from; i < n; i++)
        if (a[i] != b[i])
            return i;
    return n;
}
