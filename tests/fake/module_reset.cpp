/* module_reset.cpp: a fresh load's module state, without reloading. */
#include "module_reset.h"

#include <string.h>

#include "exports/checked.h"
#include "host/heap.h"
#include "host/startup.h"
#include "host/state.h"
#include "plat_fake.h"

/* The plain module variables as the library image holds them. They are
 * constant-initialised, so this copy, made by dynamic initialisation before
 * main, sees them before any command can have run; restoring from it rather
 * than from values written here keeps a wrong start value in the library
 * from being hidden by the reset. */
namespace {
struct image_values {
    int16_t btn_w, btn_h, btn_cur;
    btn_rec btn_table[btn_count];
    int32_t blend_pct, drop_count, drop_capacity;
    slot_rec slot_table[slot_count];
    int32_t pal_carry, trans_on;
    uint8_t trans_index;
    int32_t rot_slot, rot_cx, rot_cy, rot_radius;
};

image_values copy_image_values()
{
    image_values v;
    v.btn_w = btn_w;
    v.btn_h = btn_h;
    v.btn_cur = btn_cur;
    memcpy(v.btn_table, btn_table, sizeof btn_table);
    v.blend_pct = blend_pct;
    v.drop_count = drop_count;
    v.drop_capacity = drop_capacity;
    memcpy(v.slot_table, slot_table, sizeof slot_table);
    v.pal_carry = pal_carry;
    v.trans_on = trans_on;
    v.trans_index = trans_index;
    v.rot_slot = rot_slot;
    v.rot_cx = rot_cx;
    v.rot_cy = rot_cy;
    v.rot_radius = rot_radius;
    return v;
}

const image_values image = copy_image_values();
}

bool reset_module_state()
{
#ifdef QV_FAULT_INJECTION
    heap_fail_countdown = -1;
    heap_fail_persists = false;
#endif
    module_detach();
    btn_w = image.btn_w;
    btn_h = image.btn_h;
    btn_cur = image.btn_cur;
    memcpy(btn_table, image.btn_table, sizeof btn_table);
    blend_pct = image.blend_pct;
    drop_count = image.drop_count;
    drop_capacity = image.drop_capacity;
    memcpy(slot_table, image.slot_table, sizeof slot_table);
    pal_carry = image.pal_carry;
    trans_on = image.trans_on;
    trans_index = image.trans_index;
    rot_slot = image.rot_slot;
    rot_cx = image.rot_cx;
    rot_cy = image.rot_cy;
    rot_radius = image.rot_radius;
    checked_detach();
    fake_reset();
    if (!module_attach())
        return false;
    /* The checked layer as a fresh load leaves it: the emptied fake has no
     * settings, so nothing is logged or traced. */
    checked_attach();
    return true;
}
