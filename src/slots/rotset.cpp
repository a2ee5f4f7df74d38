/* rotset.cpp: choosing the slot and centre of the rotated draw. */
#include "slots.h"

/* newton_root: the integer square root of n by Newton's iteration from n,
 * keeping the estimate of the pass that no longer decreased. That is
 * floor(sqrt(n)), except that it is k when n + 1 = k * k (8 gives 3). The
 * iteration would divide by zero for n = 0, whose radius is 0. */
static int32_t newton_root(int32_t n)
{
    if (n <= 0)
        return 0;
    int32_t d = n;
    for (;;) {
        const int32_t e = (n / d + d) / 2;
        if (d - e < 1)
            return e;
        d = e;
    }
}

/* rotset8: the slot, and the centre in its pixel coordinates, of every
 * following rotated draw, and the radius of the square that bounds the turned
 * image: the root of (w / 2)^2 + (h / 2)^2 of the slot as it is now. A
 * number outside the table is kept like any other and names no slot: it
 * gets radius 0, and a rotated draw of it draws nothing. */
int32_t rotset8(int32_t n, int32_t cx, int32_t cy)
{
    rot_state.rot_slot = n;
    rot_state.rot_cx = cx;
    rot_state.rot_cy = cy;
    const slot_rec *slot = slot_at(n);
    const int32_t hw = slot ? slot->w / 2 : 0, hh = slot ? slot->h / 2 : 0;
    rot_state.rot_radius = newton_root(hw * hw + hh * hh);
    return 0;
}
