/* buttons.cpp: the button table. A registration paints a framed square into
 * the screen and records it; a hit test looks for the first enabled button
 * of the active window whose interior holds the point. */
#include "buttons.h"

#include "present.h"
#include "../plat/plat.h"
#include "../base/result.h"

enum { btn_last = btn_count - 1 };

btn_vars btn_state = {20, 20, 0, {}};

/* btncfg: type 0 picks the entry the next registration fills, type 1 sets
 * the button size, type 2 sets `enabled` of entries a ... b to the low byte
 * of value; indices outside the table are left out of the range. */
int32_t btncfg(int32_t type, int32_t a, int32_t b, int32_t value)
{
    switch (type) {
    case 0:
        if (a >= 0 && a <= btn_last)
            btn_state.btn_cur = static_cast<int16_t>(a);
        break;
    case 1:
        btn_state.btn_w = static_cast<int16_t>(a);
        btn_state.btn_h = static_cast<int16_t>(b);
        break;
    case 2: {
        const int32_t first = a < 0 ? 0 : a;
        const int32_t last = b > btn_last ? btn_last : b;
        for (int32_t i = first; i <= last; i++)
            btn_state.btn_table[i].enabled = static_cast<int8_t>(value);
        break;
    }
    default: break;
    }
    return 0;
}

/* replace_brush: deletes the screen's brush, if any, and gives it a new
 * solid one. */
static void replace_brush(screen_rec *s, uint32_t colorref)
{
    if (s->brush != 0)
        plat_delete_object(s->brush);
    s->brush = plat_create_solid_brush(colorref);
}

/* invbtn: records a button at (x, y) in the entry at btn_cur and paints
 * it: a black square of (btn_w + 1) x (btn_h + 1) pixels, then its interior
 * in the screen's drawing colour, leaving a one-pixel frame. The screen
 * keeps the brush of the interior. */
int32_t invbtn(screen_rec *s, int32_t x, int32_t y)
{
    const int32_t x2 = add32(x, btn_state.btn_w), y2 = add32(y, btn_state.btn_h);
    btn_rec &e = btn_state.btn_table[btn_state.btn_cur];
    e.window = s->window;
    e.window_id = s->window_id;
    e.enabled = 1;
    e.x1 = static_cast<int16_t>(x);
    e.y1 = static_cast<int16_t>(y);
    e.x2 = static_cast<int16_t>(x2);
    e.y2 = static_cast<int16_t>(y2);

    replace_brush(s, 0);
    fill_present(s, x, y, x2, y2);
    replace_brush(s, s->fore_color);
    fill_present(s, add32(x, 1), add32(y, 1), add32(x2, -1), add32(y2, -1));

    if (btn_state.btn_cur < btn_last)
        btn_state.btn_cur++;
    return 0;
}

/* btnchk: the code of the lowest-numbered enabled button of the active
 * window whose interior (frame excluded) holds (x, y): 1000 per window
 * number above -1, plus the button's index; 128 when none does. */
int32_t btnchk(int32_t x, int32_t y)
{
    const plat_handle active = plat_get_active_window();
    for (int32_t i = 0; i < btn_count; i++) {
        const btn_rec &e = btn_state.btn_table[i];
        if (e.window == active && e.enabled == 1 && e.x1 < x && x < e.x2 && e.y1 < y && y < e.y2)
            return report(QV_BUTTON_CODE(e.window_id, i));
    }
    return report(QV_BTNCHK_NO_HIT);
}
