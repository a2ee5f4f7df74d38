/* scene_draw.cpp: lines, XOR boxes, ellipses and filled regions over the
 * background. */
#include <math.h>
#include <stdio.h>

#include "demo.h"

/* Palette of the background step: 0-63 blue to violet, 64-127 greens and
 * yellows, 128-191 blues, 192-255 greys. */
DEMO_STEP(20, drawing)
{
    qv_command line = qv("qv_line8"), box = qv("qv_soquare8"), ellipse = qv("qv_circle8"), fill = qv("qv_fill8");
    const int32_t scr = as_word(&s->rec);
    int lines = 0, boxes = 0, ellipses = 0, fills = 0;
    auto from = [&](int32_t x, int32_t y) {
        s->rec.pos_x = x;
        s->rec.pos_y = y;
    };

    /* a starburst of 72 rays, and four lines whose ends lie two billion
     * pixels off the screen */
    for (int i = 0; i < 72; i++) {
        const double a = i * 3.14159265358979 / 36;
        from(150, 150);
        line(scr, 150 + (int32_t)(140 * cos(a)), 150 + (int32_t)(140 * sin(a)), 64 + 30 + (i % 12) * 3);
        lines++;
    }
    for (int i = 0; i < 4; i++) {
        from(-2000000000, 60 * i);
        line(scr, 2000000000, 60 * i + 200, 200 + 8 * i);
        lines++;
    }

    /* concentric ellipses, some flat, some tall */
    for (int i = 0; i < 14; i++) {
        from(470 - 8 * i - 10, 150 - 5 * i - 6);
        ellipse(scr, 470 + 8 * i + 10, 150 + 5 * i + 6, 64 + 60 - 4 * (i % 8));
        ellipses++;
    }
    for (int i = 0; i < 6; i++) {
        from(380 + 30 * i, 20);
        ellipse(scr, 392 + 30 * i, 280, 255 - 8 * i);
        ellipses++;
    }

    /* a panel painted with lines, circles drawn on it and their insides and
     * overlaps filled */
    for (int32_t y = 320; y < 460; y++) {
        from(40, y);
        line(scr, 600, y, 140);
        lines++;
    }
    for (int i = 0; i < 5; i++) {
        const int32_t cx = 100 + 110 * i, cy = 390;
        from(cx - 60, cy - 55);
        ellipse(scr, cx + 60, cy + 55, 250);
        from(cx - 28, cy - 40);
        ellipse(scr, cx + 28, cy + 40, 250);
        ellipses += 2;
    }
    for (int i = 0; i < 5; i++) {
        fill(scr, 100 + 110 * i, 390, 64 + 50 + 2 * i); /* inner circles */
        fill(scr, 100 + 110 * i - 45, 390, 164 + 4 * i); /* rings */
        fills += 2;
    }
    for (int i = 0; i < 4; i++) {
        fill(scr, 155 + 110 * i, 390, 100 + 3 * i); /* the lens where two rings overlap */
        fills++;
    }
    fill(scr, 42, 322, 136); /* the panel's background, around every circle */
    fills++;
    fill(scr, 5000, 5, 1);   /* a seed off the screen changes nothing */

    /* nested boxes in XOR mode: inside the greys of the background, pixels
     * flip to the other half of the palette */
    for (int i = 0; i < 9; i++) {
        from(30 + 12 * i, 20 + 9 * i);
        box(scr, 610 - 12 * i, 300 - 9 * i, -64);
        boxes++;
    }
    from(250, 60);
    box(scr, 330, 240, -64);
    box(scr, 330, 240, -64); /* twice: the second box restores the first */
    boxes += 2;

    printf("demo: %d lines, %d XOR boxes, %d ellipses, %d fills\n", lines, boxes, ellipses, fills);
}
