/* scene_slots.cpp: an arrow sprite drawn on the screen and kept in a slot
 * with the screen's palette; a ring of sixteen turned copies with turned
 * shadows; and copies drawn back with index 0 transparent over a checker,
 * one of them after the slot was packed and unpacked, one installing the
 * sprite's own palette. The corner the sprite was drawn in is kept first
 * and put back afterwards. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "demo.h"

enum { side = 32, backdrop = 10, arrow = 11, shadow = 12 };

/* arrow_index: the arrow's palette index at (x, y), or 0 outside it: a
 * yellow head, a grey shaft and blue fins, each lit along the middle. */
static int arrow_index(int x, int y)
{
    const int dx = abs(2 * x + 1 - side) / 2;
    if (y >= 1 && y < 15 && dx * 10 <= (y - 1) * 9)
        return 64 + 63 - dx * 3;        /* head */
    if (y >= 15 && y < 27 && dx <= 3)
        return 192 + 63 - dx * 9;       /* shaft */
    if (y >= 21 && y < 31 && dx <= 3 + (y - 21) && dx > 2)
        return 128 + 63 - (y - 21) * 3; /* fins */
    return 0;
}

static void set_at(dib_screen *s, int x, int y)
{
    s->rec.pos_x = x;
    s->rec.pos_y = y;
}

DEMO_STEP(40, slots)
{
    qv_command pset = qv("qv_pset8"), line = qv("qv_line8"), keep = qv("qv_gkeep8"), rtn = qv("qv_grtn8"),
               mode = qv("qv_gmode8"), rotset = qv("qv_rotset8"), rot = qv("qv_grot8"), enc = qv("qv_gencode8"),
               dec = qv("qv_gdecode8");
    const int32_t scr = as_word(&s->rec);
    int failures = 0;

    /* The sprite and its shadow, drawn on index 0 in the corner and kept;
     * the arrow with palette carry on, so the slot saves the palette. */
    mode(-1, 0, 0, 0);
    set_at(s, 0, 0);
    failures += keep(scr, backdrop, side, side) != 0;
    for (int pass = 0; pass < 2; pass++) {
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) {
                const int index = arrow_index(x, y);
                pset(scr, x, y, pass == 0 || index == 0 ? index : 192 + 2);
            }
        mode(-1, pass == 0, 0, 0);
        failures += keep(scr, pass == 0 ? arrow : shadow, side, side) != 0;
    }
    mode(-1, 0, 0, 0);
    failures += rtn(scr, backdrop, 0, 0) != 0;

    /* The ring: copy i turned by i / 16 of a full turn about the arrow's
     * middle, placed where it points, its shadow a little below right. */
    const double pi = 3.14159265358979323846;
    const demo_panel &e = demo_panels[panel_ring];
    const int cx = e.x + e.w / 2, cy = e.y + 74, radius = 54;
    mode(0, 0, 0, 0);
    for (int i = 0; i < 16; i++) {
        const int a = i * 64;
        const double t = 2 * pi * a / 1024;
        const int x = cx + (int)lround(radius * sin(t)), y = cy - (int)lround(radius * cos(t));
        rotset(shadow, side / 2, side / 2, 0);
        set_at(s, x + 3, y + 3);
        failures += rot(scr, a, 0, 0) != 0;
        rotset(arrow, side / 2, side / 2, 0);
        set_at(s, x, y);
        failures += rot(scr, a, 0, 0) != 0;
    }

    /* A checker, and copies drawn back over it with index 0 left out. */
    const demo_panel &f = demo_panels[panel_sprites];
    for (int y = f.y + 8; y < f.y + f.h - 22; y++) {
        set_at(s, f.x + 8, y);
        line(scr, f.x + f.w - 8, y, 0);
        for (int x = f.x + 8 + (((y - f.y) / 12) % 2) * 12; x < f.x + f.w - 8; x += 24)
            for (int k = 0; k < 12 && x + k < f.x + f.w - 8; k++)
                pset(scr, x + k, y, 192 + 14);
    }
    for (int i = 0; i < 4; i++) {
        set_at(s, f.x + 16 + 44 * i, f.y + 20 + (i % 2) * 16);
        failures += rtn(scr, arrow, 0, 0) != 0;
    }

    /* Packed: it cannot be drawn back until it is unpacked, and comes back
     * whole. */
    failures += enc(arrow, 0, 0, 0) != 0;
    set_at(s, f.x + 40, f.y + 90);
    failures += rtn(scr, arrow, 0, 0) != -4;
    failures += dec(arrow, 0, 0, 0) != 0;
    failures += rtn(scr, arrow, 0, 0) != 0;

    /* With palette carry on, the draw-back installs the sprite's own
     * palette on the screen and hands the caller a copy of it. */
    static uint8_t handed[768];
    mode(0, 1, 0, 0);
    set_at(s, f.x + 128, f.y + 90);
    failures += rtn(scr, arrow, 0, as_word(handed)) != 0;
    for (int k = 0; k < 256; k++)
        failures += handed[3 * k] != s->table[k].rgbRed || handed[3 * k + 2] != s->table[k].rgbBlue;
    mode(-1, 0, 0, 0);
    printf("demo: a %dx%d sprite kept with its palette, a ring of 16 turned copies with shadows, 6 copies drawn "
           "back with index 0 transparent (one after packing, one installing its palette); %d unexpected results\n",
           side, side, failures);
}
