/* present.cpp: filling a rectangle of a screen with its brush and copying a
 * block of the screen to its window. */
#include "present.h"

#include "../plat/plat.h"

enum { rop_srccopy = 0x00CC0020 };

/* fill_present: fills columns left ... right and rows top ... bottom with the
 * screen's brush, then shows them. FillRect leaves out a RECT's right and
 * bottom edges, hence the + 1. */
void fill_present(screen_rec *s, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const plat_rect r = {left, top, add32(right, 1), add32(bottom, 1)};
    plat_fill_rect(s->mem_dc, &r, s->brush);
    present_rect(s, left, top, add32(sub32(right, left), 1), add32(sub32(bottom, top), 1));
}

/* present_rect: copies cols x rows at (x, y) of the bitmap to the same place
 * in the window, shifted by the view offset, when the screen shows its
 * changes at once. The screen's palette is lent to the window's DC for the
 * copy and the DC's own palette put back afterwards. A screen without a
 * window shows nothing: the device context of window 0 is the whole
 * display's, and the copy would paint over other programs' windows. */
void present_rect(const screen_rec *s, int32_t x, int32_t y, int32_t cols, int32_t rows)
{
    if (s->redraw == 0 || s->window == 0)
        return;
    const plat_handle dc = plat_get_dc(s->window);
    plat_handle kept = 0;
    if (s->pal_handle != 0) {
        kept = plat_select_palette(dc, s->pal_handle, 0);
        plat_realize_palette(dc);
    }
    plat_bit_blt(dc, sub32(x, s->view_x), sub32(y, s->view_y), cols, rows, s->mem_dc, x, y, rop_srccopy);
    if (s->pal_handle != 0)
        plat_select_palette(dc, kept, 0);
    plat_release_dc(s->window, dc);
}
