/* mode.cpp: transparency and palette carry, set together. */
#include "slots.h"

/* gmode8: palette carry from its word, whatever the value (only 1 is on);
 * an index 0 ... 255 turns transparency on for it, anything else turns it
 * off and keeps the last index. */
int32_t gmode8(int32_t trans, int32_t carry)
{
    slot_state.pal_carry = carry;
    if (trans >= 0 && trans <= 255) {
        slot_state.trans_index = static_cast<uint8_t>(trans);
        slot_state.trans_on = 1;
    } else {
        slot_state.trans_on = 0;
    }
    return 0;
}
