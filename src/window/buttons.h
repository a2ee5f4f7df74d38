/* buttons.h: hit buttons: configuring, registering and hit-testing them. */
#ifndef QV_WINDOW_BUTTONS_H
#define QV_WINDOW_BUTTONS_H

#include "../base/screen.h"

/* One hit button. */
struct btn_rec {
    plat_handle window; /* window of the screen the button was registered on */
    int8_t window_id;   /* that screen's window number, signed */
    int8_t enabled;     /* takes part in hit tests only when exactly 1 */
    int16_t x1, y1;     /* top-left corner */
    int16_t x2, y2;     /* x1 + btn_w, y1 + btn_h at registration */
};
enum { btn_count = 64 };

/* The button table, the size the next registration takes and the entry it
 * fills. */
struct btn_vars {
    int16_t btn_w, btn_h, btn_cur;
    btn_rec btn_table[btn_count];
};
extern btn_vars btn_state;

int32_t btncfg(int32_t type, int32_t a, int32_t b, int32_t value);
int32_t invbtn(screen_rec *s, int32_t x, int32_t y);
int32_t btnchk(int32_t x, int32_t y);

#endif
