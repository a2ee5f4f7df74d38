/* trig.cpp: sine and cosine tables built without floating point. */
#include "trig.h"

#include "../base/heap.h"
#include "slots.h"

/* quarter_wave: about 1024 * sin(2 pi i / 1024) for i = 0 ... 256, from the
 * series x - x^3/3! + x^5/5! - x^7/7! in steps of 1/1024, each rounded half
 * up. x itself is rounded to whole 1/1024 radians first, which is why the
 * wave is not monotonic near its top (q(251) is 1023, q(250) 1024). */
static int32_t quarter_wave(int32_t i)
{
    int32_t x = (31416 * i + 2500) / 5000;
    int32_t s = x, t = x;
    for (int32_t j = 1; j <= 3; j++) {
        int32_t d = 2 * j * (2 * j + 1);
        t = ((((t * x + 512) / 1024) * x + 512) / 1024 + d / 2) / d;
        s = (j == 2) ? s + t : s - t;
    }
    return s;
}

int build_trig_tables(void)
{
    rot_state.sin_table = static_cast<int32_t *>(heap_alloc(1025 * sizeof(int32_t)));
    if (!rot_state.sin_table)
        return -1;
    rot_state.cos_table = static_cast<int32_t *>(heap_alloc(1025 * sizeof(int32_t)));
    if (!rot_state.cos_table)
        return -1;
    for (int32_t i = 0; i <= 256; i++) {
        int32_t q = quarter_wave(i);
        rot_state.sin_table[i] = q;
        rot_state.cos_table[256 - i] = q;
        rot_state.sin_table[512 - i] = q;
        rot_state.cos_table[256 + i] = -q;
        rot_state.sin_table[512 + i] = -q;
        rot_state.cos_table[768 - i] = -q;
        rot_state.sin_table[1024 - i] = -q;
        rot_state.cos_table[768 + i] = q;
    }
    return 0;
}
