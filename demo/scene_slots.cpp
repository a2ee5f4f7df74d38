/* scene_slots.cpp: an arrow sprite drawn on the screen, kept in a slot and
 * drawn back with index 0 transparent: a row of them along the bottom, and
 * a ring of sixteen turned copies, each with a turned shadow, pointing
 * outwards around the middle. The sprite's corner of the screen is kept
 * first and put back afterwards. */
#include <math.h>
#include <stdio.h>

#include "demo.h"

enum { side = 48, backdrop = 10, arrow = 11, shadow = 12 };

/* arrow_index: the arrow's palette index at (x, y), or 0 outside it; a
 * yellow head, a grey shaft and blue fins, each lit along the middle. */
static int arrow_index(int x, int y)
{
    const int dx = abs(2 * x + 1 - side) / 2;
    if (y >= 2 && y < 22 && dx * 10 <= (y - 2) * 9)
        return 64 + 63 - dx * 2;              /* head */
    if (y >= 22 && y < 40 && dx <= 5)
        return 192 + 63 - dx * 6;             /* shaft */
    if (y >= 32 && y < 46 && dx <= 5 + (y - 32) && dx > 3)
        return 128 + 63 - (y - 32) * 2;       /* fins */
    return 0;
}

static void set_at(demo_screen *s, int x, int y)
{
    s->rec.pos_x = x;
    s->rec.pos_y = y;
}

DEMO_STEP(40, slots)
{
    qv_command pset = qv("qv_pset8"), keep = qv("qv_gkeep8"), rtn = qv("qv_grtn8"), mode = qv("qv_gmode8");
    qv_command rotset = qv("qv_rotset8"), rot = qv("qv_grot8"), enc = qv("qv_gencode8"), dec = qv("qv_gdecode8");
    const int32_t scr = as_word(&s->rec);
    int failures = 0;

    /* Keep the corner, draw the arrow and its shadow there on index 0, keep
     * them, put the corner back. */
    mode(-1, 0, 0, 0);
    set_at(s, 0, 0);
    failures += keep(scr, backdrop, side, side) != 0;
    for (int pass = 0; pass < 2; pass++) {
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) {
                const int index = arrow_index(x, y);
                pset(scr, x, y, pass == 0 || index == 0 ? index : 192 + 4);
            }
        failures += keep(scr, pass == 0 ? arrow : shadow, side, side) != 0;
    }
    failures += rtn(scr, backdrop, 0, 0) != 0;

    /* Packed and unpacked again before use: the image comes back whole. */
    failures += enc(arrow, 0, 0, 0) != 0;
    failures += rtn(scr, arrow, 0, 0) != -4;
    failures += dec(arrow, 0, 0, 0) != 0;

    /* A row along the bottom, index 0 left out. */
    mode(0, 0, 0, 0);
    for (int i = 0; i < 8; i++) {
        set_at(s, 40 + i * 72, s->rec.height - side - 12);
        failures += rtn(scr, arrow, 0, 0) != 0;
    }

    /* The ring: copy i turned by i / 16 of a full turn about the arrow's
     * middle, placed where it points, its shadow a little below right. */
    const double pi = 3.14159265358979323846;
    const int cx = s->rec.width / 2, cy = s->rec.height / 2 - 20, radius = 150;
    for (int i = 0; i < 16; i++) {
        const int a = i * 64;
        const double t = 2 * pi * a / 1024;
        const int x = cx + (int)lround(radius * sin(t)), y = cy - (int)lround(radius * cos(t));
        rotset(shadow, side / 2, side / 2, 0);
        set_at(s, x + 5, y + 5);
        failures += rot(scr, a, 0, 0) != 0;
        rotset(arrow, side / 2, side / 2, 0);
        set_at(s, x, y);
        failures += rot(scr, a, 0, 0) != 0;
    }
    mode(-1, 0, 0, 0);
    printf("demo: a %dx%d sprite kept from the screen, 8 copies drawn back with index 0 transparent, a ring of 16 "
           "turned copies with shadows; %d unexpected results\n",
           side, side, failures);
}
