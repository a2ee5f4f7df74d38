/* scene_draw.cpp: lines and XOR boxes, ellipses, and filled regions, each
 * in its panel. */
#include <math.h>
#include <stdio.h>

#include "demo.h"

DEMO_STEP(20, drawing)
{
    qv_command line = qv("qv_line8"), box = qv("qv_soquare8"), ellipse = qv("qv_circle8"), fill = qv("qv_fill8");
    const int32_t scr = as_word(&s->rec);
    int lines = 0, boxes = 0, ellipses = 0, fills = 0;
    auto from = [&](int32_t x, int32_t y) {
        s->rec.pos_x = x;
        s->rec.pos_y = y;
    };

    /* Lines: a starburst of 64 rays, then nested boxes in XOR mode, which
     * flip every pixel they cross to the other half of the palette; one box
     * drawn twice puts back what it changed. */
    const demo_panel &a = demo_panels[panel_lines];
    const int ax = a.x + a.w / 2, ay = a.y + 74;
    for (int i = 0; i < 64; i++) {
        const double t = i * 3.14159265358979 / 32;
        from(ax, ay);
        line(scr, ax + (int32_t)lround(68 * cos(t)), ay + (int32_t)lround(68 * sin(t)), 64 + 36 + (i % 8) * 3);
        lines++;
    }
    for (int i = 0; i < 7; i++) {
        from(a.x + 10 + 9 * i, a.y + 8 + 8 * i);
        box(scr, a.x + a.w - 10 - 9 * i, a.y + a.h - 26 - 8 * i, -64);
        boxes++;
    }
    from(ax - 20, ay - 20);
    box(scr, ax + 20, ay + 20, -128);
    box(scr, ax + 20, ay + 20, -128);
    boxes += 2;

    /* Ellipses: a nest of flat ones round a circle, and two tall ones. */
    const demo_panel &b = demo_panels[panel_ellipses];
    const int bx = b.x + b.w / 2, by = b.y + 74;
    for (int i = 0; i < 11; i++) {
        from(bx - 12 - 8 * i, by - 10 - 6 * i);
        ellipse(scr, bx + 12 + 8 * i, by + 10 + 6 * i, i % 2 ? 192 + 60 - 3 * i : 64 + 60 - 3 * i);
        ellipses++;
    }
    from(bx - 30, by - 30);
    ellipse(scr, bx + 30, by + 30, 128 + 63);
    from(b.x + 8, b.y + 8);
    ellipse(scr, b.x + 20, b.y + b.h - 24, 192 + 40);
    from(b.x + b.w - 20, b.y + 8);
    ellipse(scr, b.x + b.w - 8, b.y + b.h - 24, 192 + 40);
    ellipses += 3;

    /* Filled regions: the panel painted flat with lines, three overlapping
     * circles drawn on it, and each of the seven regions they cut out
     * filled from a seed inside it, then the panel around them. */
    const demo_panel &c = demo_panels[panel_fill];
    for (int32_t y = c.y; y < c.y + c.h; y++) {
        from(c.x, y);
        line(scr, c.x + c.w, y, 16);
        lines++;
    }
    const int cx = c.x + c.w / 2, cy = c.y + 70, r = 40;
    const int centres[3][2] = {{cx - 25, cy - 14}, {cx + 25, cy - 14}, {cx, cy + 29}};
    for (const auto &o : centres) {
        from(o[0] - r, o[1] - r);
        ellipse(scr, o[0] + r, o[1] + r, 192 + 63);
        ellipses++;
    }
    const struct {
        int x, y, index;
    } seeds[] = {
        {cx - 38, cy - 24, 64 + 40},  {cx + 38, cy - 24, 128 + 50}, {cx, cy + 50, 64 + 63},  /* one circle only */
        {cx, cy - 26, 128 + 30},      {cx - 19, cy + 12, 64 + 20},  {cx + 19, cy + 12, 192 + 30}, /* two */
        {cx, cy, 255},                                                                     /* all three */
        {c.x + 2, c.y + 2, 8},                                                             /* around them */
    };
    for (const auto &seed : seeds) {
        fill(scr, seed.x, seed.y, seed.index);
        fills++;
    }
    fill(scr, 5000, 5, 1); /* a seed off the screen changes nothing */

    printf("demo: %d lines, %d XOR boxes, %d ellipses, %d fills\n", lines, boxes, ellipses, fills);
}
