/* window_style.cpp: one platform call each on the screen's window. */
#include "window_style.h"

#include "../plat/plat.h"

enum { gwl_exstyle = -20, ws_ex_toolwindow = 0x80, sw_showminnoactive = 7 };

/* tscreen: mode 0 makes the extended style exactly the tool-window style
 * (every other extended bit cleared); mode 4 minimises without activating. */
int32_t tscreen(const screen_rec *s, int32_t mode)
{
    if (mode == 0)
        plat_set_window_long(s->window, gwl_exstyle, ws_ex_toolwindow);
    else if (mode == 4)
        plat_show_window(s->window, sw_showminnoactive);
    return 0;
}

/* show_win: mode 0 minimises without activating; mode 1 carries out a
 * pending repaint at once. */
int32_t show_win(const screen_rec *s, int32_t mode)
{
    if (mode == 0)
        plat_show_window(s->window, sw_showminnoactive);
    else if (mode == 1)
        plat_update_window(s->window);
    return 0;
}
