/* trig.h: the sine and cosine tables of the rotated draw. */
#ifndef QV_SLOTS_TRIG_H
#define QV_SLOTS_TRIG_H

/* build_trig_tables: allocates and fills rot_state's sin_table and
 * cos_table, entries 0 ... 1024 scaled by 1024, from one integer quarter
 * wave. 0, or -1 when a table cannot be allocated. */
int build_trig_tables(void);

#endif
