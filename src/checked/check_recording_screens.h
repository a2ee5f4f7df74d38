/* check_recording_screens.h: the screens the recorder tracks. Each screen
 * a call works on is known by its record's address and its size, and keeps
 * a copy of its colour table and pixels as the library last left them. */
#ifndef QV_CHECKED_CHECK_RECORDING_SCREENS_H
#define QV_CHECKED_CHECK_RECORDING_SCREENS_H

#include <stdint.h>

#include "../base/screen.h"

enum { table_bytes = 1024 };

/* The record fields a command reads that the script sets, in the order of
 * the lines: pos X Y first, then one set line each. */
enum { f_pos_x, f_pos_y, f_pal_mode, f_window_id, f_redraw, f_view_x, f_view_y, f_fore_color, f_count };

struct tracked {
    uint32_t record; /* the record's address; 0 for a free entry */
    int32_t width, height;
    uint32_t number;         /* @screenN of the script */
    uint8_t *copy;           /* colour table, then pixels, as the library last left them */
    int32_t fields[f_count]; /* the record's fields as the script last set them */
    uint32_t used;           /* the call that last worked on it, for reuse of the oldest */
};

uint32_t pixel_count(const tracked *t);

/* track: the screen of the record at address, captured when it is new or
 * the host changed it; null when it cannot be read whole, or when there is
 * no memory for its copy (then *no_memory is set). seen is the number of the
 * call under way; *captured is set when the screen goes out as a new
 * capture first. */
tracked *track(uint32_t address, uint32_t seen, bool *captured, bool *no_memory);

/* delta_of: the runs where the screen now differs from its copy, as the
 * changes record of call number `call`, held at delta_bytes; the record's
 * length, 0 when nothing changed, or -1 without memory for it. The copy
 * stays as it was until apply_delta, since a capture of it may still have
 * to go out. */
int64_t delta_of(tracked *t, const screen_rec *s, uint32_t call);
const uint8_t *delta_bytes(void);
void apply_delta(tracked *t, uint32_t len);

/* screens_forget: every copy freed and every screen forgotten. */
void screens_forget(void);

#endif
