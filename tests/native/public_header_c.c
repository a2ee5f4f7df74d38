/* public_header_c.c: the public header compiled as C89, calling the
 * library the way a C host does. */
#include <string.h>

#include "qv_pix8.h"

/* c_host_pixels: sets and reads back one pixel through the header's
 * prototypes and record; 0 when both agree with what was stored. */
int c_host_pixels(void)
{
    static unsigned char bits[5 * 3];
    static unsigned char table[1024];
    qv_screen_rec rec;
    memset(&rec, 0, sizeof rec);
    rec.width = 5;
    rec.height = 3;
    rec.bits = bits;
    rec.pal_table = table;
    if (qv_pset8(QV_WORD(&rec), 4, 0, 300) != QV_OK)
        return 1;
    if (bits[2 * 5 + 4] != 44)
        return 2;
    if (qv_pget8(QV_WORD(&rec), 4, 0, 0) != -44)
        return 3;
    if (qv_pget8(QV_WORD(&rec), 5, 0, 0) != -QV_PGET8_OFF_SCREEN)
        return 4;
    return 0;
}
