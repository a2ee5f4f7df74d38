/* scene_window.cpp: the host shows its screen in the window, then a row of
 * buttons is registered, each shown in the window as it is painted, and
 * every one of them is hit-tested. */
#include <stdio.h>

#include "demo.h"

DEMO_STEP(50, buttons)
{
    const int32_t scr = as_word(&s->rec);
    InvalidateRect(demo_window, nullptr, FALSE);
    qv("qv_show_win")(scr, 1, 0, 0); /* the pending repaint, at once */

    qv_command cfg = qv("qv_btncfg"), inv = qv("qv_invbtn"), chk = qv("qv_btnchk");
    const int count = 8, bw = 56, bh = 32, gap = 16, x0 = (640 - count * bw - (count - 1) * gap) / 2, y0 = buttons_y;
    s->rec.window_id = 3;
    cfg(0, 0, 0, 0);
    cfg(1, bw, bh, 0);
    for (int i = 0; i < count; i++) {
        const RGBQUAD &c = s->table[72 + 7 * i];
        s->rec.fore_color = RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
        inv(scr, x0 + i * (bw + gap), y0, 0);
    }
    SetForegroundWindow(demo_window);
    SetActiveWindow(demo_window);
    int hits = 0;
    for (int i = 0; i < count; i++)
        hits += chk(0, x0 + i * (bw + gap) + bw / 2, y0 + bh / 2, 0) == -(4000 + i);
    const int frame_misses = chk(0, x0, y0 + bh / 2, 0) == -128;
    printf("demo: %d buttons presented in the window, %d of %d centres hit, frame %s\n", count, hits, count,
           frame_misses ? "not hit" : "hit");
}
