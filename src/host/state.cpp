/* state.cpp: the module variables and their start values. */
#include "state.h"

int16_t btn_w = 20, btn_h = 20, btn_cur = 0;
btn_rec btn_table[btn_count];

char *dlg_dir, *dlg_title, *dlg_filter;

uint8_t *pal_lock;
int32_t blend_pct;
int32_t drop_count;
int32_t drop_capacity = drop_base_size;
int32_t *drop_offsets;
uint8_t *drop_values;

// Static storage starts zeroed, so an unused slot has kept 0 and null block pointers, which detach
// can release without a test.
slot_rec slot_table[slot_count];
int32_t pal_carry, trans_on;
uint8_t trans_index;

int32_t *sin_table, *cos_table;
int32_t rot_slot, rot_cx, rot_cy, rot_radius;
