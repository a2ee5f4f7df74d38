/* palette_apply.cpp: installing triplets as a screen's colours. */
#include "slots.h"

#include "../plat/plat.h"

/* apply_palette: count red, green, blue triplets become the screen's colour
 * table (palette screens only) and a new logical palette selected into its
 * memory DC, replacing and deleting the one the library put there before.
 * Both selections force the background; nothing is realized here, the
 * window shows the colours when the bitmap is next presented. A count
 * beyond the 256 entries a palette has is cut to 256. */
void apply_palette(screen_rec *s, int32_t count, const uint8_t *rgb)
{
    if (count < 0)
        count = 0;
    if (count > 256)
        count = 256;
    if (s->pal_handle != 0) {
        plat_select_palette(s->mem_dc, s->pal_prev, 1);
        plat_delete_object(s->pal_handle);
    }
    if (s->pal_mode != 0) {
        for (int32_t i = 0; i < count; i++) {
            uint8_t *e = s->pal_table + 4 * i;
            e[0] = rgb[3 * i + 2];
            e[1] = rgb[3 * i + 1];
            e[2] = rgb[3 * i];
            e[3] = 0;
        }
        plat_set_dib_color_table(s->mem_dc, 0, static_cast<uint32_t>(count), s->pal_table);
    }
    plat_logpalette lp;
    lp.version = 0x300;
    lp.count = static_cast<uint16_t>(count);
    for (int32_t i = 0; i < count; i++) {
        lp.entries[i][0] = rgb[3 * i];
        lp.entries[i][1] = rgb[3 * i + 1];
        lp.entries[i][2] = rgb[3 * i + 2];
        lp.entries[i][3] = 4; /* PC_NOCOLLAPSE */
    }
    s->pal_handle = plat_create_palette(&lp);
    s->pal_prev = plat_select_palette(s->mem_dc, s->pal_handle, 1);
    s->pal_count = count;
}
