/* scene_pixels.cpp: the background: a palette of ramps and a field of
 * single pixels, set and read back. */
#include <stdio.h>

#include "demo.h"

DEMO_STEP(10, background)
{
    RGBQUAD c[256];
    for (int i = 0; i < 64; i++) {
        c[i] = RGBQUAD{(BYTE)(64 + i * 3), (BYTE)(i * 2), (BYTE)(i), 0};          /* deep blue to violet */
        c[64 + i] = RGBQUAD{(BYTE)(i), (BYTE)(i * 4), (BYTE)(i * 4), 0};          /* greens and yellows */
        c[128 + i] = RGBQUAD{(BYTE)(i * 4), (BYTE)(i * 2), (BYTE)(i), 0};         /* blues */
        c[192 + i] = RGBQUAD{(BYTE)(i * 4), (BYTE)(i * 4), (BYTE)(i * 4), 0};     /* greys */
    }
    demo_set_colours(s, c);
    qv_command pset = qv("qv_pset8"), pget = qv("qv_pget8");
    const int32_t scr = as_word(&s->rec);
    int mismatches = 0;
    for (int y = 0; y < s->rec.height; y++)
        for (int x = 0; x < s->rec.width; x++) {
            int d = ((x - 320) * (x - 320) + (y - 240) * (y - 240)) >> 10;
            int index = (d + ((x ^ y) & 3)) % 48;
            pset(scr, x, y, index);
            mismatches += pget(scr, x, y, 0) != -index;
        }
    printf("demo: background of %d pixels set and read back, %d mismatches\n", s->rec.width * s->rec.height,
           mismatches);
}
