/* module_reset.cpp: a fresh load's module state, without reloading. */
#include "module_reset.h"

#include <string.h>

#include "exports/checked.h"
#include "host/heap.h"
#include "host/startup.h"
#include "host/state.h"
#include "plat_fake.h"

bool reset_module_state()
{
#ifdef QV_FAULT_INJECTION
    heap_fail_countdown = -1;
#endif
    for (slot_rec &s : slot_table) {
        heap_free(s.pixels);
        heap_free(s.pal);
    }
    memset(slot_table, 0, sizeof slot_table);
    module_release();
    btn_w = btn_h = 20;
    btn_cur = 0;
    memset(btn_table, 0, sizeof btn_table);
    fill_head = fill_tail = fill_target = 0;
    memset(fill_qx, 0, sizeof fill_qx);
    memset(fill_qy, 0, sizeof fill_qy);
    pal_carry = trans_on = 0;
    trans_index = 0;
    rot_slot = rot_cx = rot_cy = rot_radius = 0;
    blend_pct = 0;
    drop_count = 0;
    drop_capacity = drop_base_size;
    checked_detach();
    fake_reset();
    if (!module_attach())
        return false;
    /* The checked layer as a fresh load leaves it: the emptied fake has no
     * settings, so nothing is logged or traced. */
    checked_attach();
    return true;
}
