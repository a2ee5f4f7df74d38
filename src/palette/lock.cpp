/* lock.cpp: setting and reading the lock of one palette entry. */
#include "lock.h"

#include "../base/result.h"

pal_vars pal_state;

/* pallock: stores the low byte of value as the entry's lock; 0 frees it. */
int32_t pallock(int32_t index, int32_t value)
{
    pal_state.pal_lock[entry_index(index)] = static_cast<uint8_t>(value);
    return 0;
}

/* getpallock: reports the entry's lock byte read as a signed 8-bit value. */
int32_t getpallock(int32_t index) { return report(static_cast<int8_t>(pal_state.pal_lock[entry_index(index)])); }
