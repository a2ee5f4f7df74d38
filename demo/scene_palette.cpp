/* scene_palette.cpp: a ramp walked through the palette by colour steps,
 * and a ringed disc softened by the deferred blur. */
#include <stdio.h>

#include "demo.h"

static int isqrt(int v)
{
    int r = 0;
    while ((r + 1) * (r + 1) <= v)
        r++;
    return r;
}

DEMO_STEP(30, palette)
{
    qv_command pset = qv("qv_pset8"), pget = qv("qv_pget8"), clrdgr = qv("qv_clrdgr"), cpset = qv("qv_cpset8"),
               seek = qv("qv_seek_resid"), pdrop = qv("qv_pdrop8"), update = qv("qv_drop8_updat");
    const int32_t scr = as_word(&s->rec);

    /* The ramp: column block k starts on the darkest grey and is stepped k
     * times at 5% towards a bright yellow, so the band walks the palette
     * through the greys and greens the way repeated steps do. */
    const int32_t yellow = -seek(scr, 252, 252, 60), dark = -seek(scr, 0, 0, 0);
    const int block = 14, blocks = ramp_w / block;
    clrdgr(5, 0, 0, 0);
    int steps = 0;
    for (int k = 0; k < blocks; k++)
        for (int y = ramp_y; y < ramp_y + ramp_h; y++)
            for (int x = ramp_x + k * block; x < ramp_x + (k + 1) * block; x++) {
                pset(scr, x, y, dark);
                for (int n = 0; n < k; n++, steps++)
                    cpset(scr, x, y, yellow);
            }

    /* The disc: sharp rings of light and dark grey, its right half blurred
     * in four passes over a rectangle reaching past it, so that half softens
     * into the background beside the sharp half. Each pass queues every
     * pixel of the rectangle before one update writes them all. */
    const demo_panel &p = demo_panels[panel_blur];
    const int cx = p.x + p.w / 2, cy = p.y + 74, r = 62;
    const int32_t light = -seek(scr, 240, 240, 240), mid = -seek(scr, 90, 90, 100);
    for (int y = cy - r; y <= cy + r; y++)
        for (int x = cx - r; x <= cx + r; x++) {
            int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= r * r)
                pset(scr, x, y, (isqrt(d2) / 9) % 2 ? light : mid);
        }
    int queued = 0;
    for (int pass = 0; pass < 4; pass++) {
        for (int y = cy - r - 8; y <= cy + r + 8; y++)
            for (int x = cx; x <= cx + r + 8; x++)
                queued += pdrop(scr, x, y, 100) == 0;
        update(scr, 0, 0, 0);
    }
    printf("demo: palette ramp of %d colour steps from index %d to %d; %d blurred writes in 4 updates, "
           "centre now index %d\n",
           steps, dark, yellow, queued, -pget(scr, cx, cy, 0));
}
