/* scaling.cpp: how the cost per pixel grows with the work, through the
 * DLL: sprites kept, drawn back with a transparent index and turned (16^2
 * to 2048^2), lines 10 to 100 000 pixels long, fills of 100 to 2 million
 * pixels, circles of radius 2 to 2 000. */
#include <stdio.h>

#include "../bench_data.h"
#include "host.h"
#include "timing.h"

static void named(char *name, size_t n, const char *series, int64_t size)
{
    snprintf(name, n, "scale_%s_%lld/qv", series, (long long)size);
}

static void sprite_series()
{
    char name[64];
    for (int32_t side = 16; side <= 2048; side *= 2) {
        const double items = static_cast<double>(side) * side;
        {
            host_screen s(side, side);
            show(s, picture_cartoon(side, side));
            qv.gmode8(-1, 0, 0, 0);
            named(name, sizeof name, "keep", side);
            measure(name, items, [&] { qv.gkeep8(s.word(), 5, 0, 0); }, "keep", side * side);
        }
        {
            host_screen spr(side, side), s(side + 8, side + 8);
            show(spr, picture_sprite(side, side));
            qv.gmode8(0, 0, 0, 0);
            qv.gkeep8(spr.word(), 5, 0, 0);
            s.rec.pos_x = 4;
            s.rec.pos_y = 4;
            named(name, sizeof name, "sprite_key", side);
            measure(name, items, [&] { qv.grtn8(s.word(), 5, 0, 0); }, "sprite_key", side * side);
            /* turned by about 37 degrees about its middle, wholly on a
             * screen with room for any turn */
            host_screen t(side * 3 / 2 + 8, side * 3 / 2 + 8);
            qv.rotset8(5, side / 2, side / 2, 0);
            t.rec.pos_x = t.rec.width / 2;
            t.rec.pos_y = t.rec.height / 2;
            named(name, sizeof name, "rotate", side);
            measure(name, items, [&] { qv.grot8(t.word(), 105, 0, 0); }, "rotate", side * side);
        }
        qv.gfree8(5, 5, 0, 0);
    }
}

/* line_series: 16 lines of one length on a screen 100 032 wide and 64
 * high, their rise a random part of 63 rows. */
static void line_series()
{
    host_screen s(100032, 64);
    char name[64];
    for (int32_t len : {10, 30, 100, 300, 1000, 3000, 10000, 30000, 100000}) {
        bench_rng g(13);
        std::vector<seg> v(16);
        for (seg &l : v) {
            const int32_t x0 = g.in(0, 100031 - len), y0 = g.in(0, 63), rise = g.in(0, len < 63 ? len : 63);
            l = {x0, y0, x0 + len, y0 + rise > 63 ? y0 - rise : y0 + rise};
        }
        int32_t c = 0;
        named(name, sizeof name, "lines", len);
        measure(
            name, 16.0 * len,
            [&] {
                c = (c + 1) & 255;
                for (const seg &l : v) {
                    s.rec.pos_x = l.x0;
                    s.rec.pos_y = l.y0;
                    qv.line8(s.word(), l.x1, l.y1, c);
                }
            },
            "lines", len);
    }
}

/* fill_series: a square one-index screen of about n pixels, filled whole. */
static void fill_series()
{
    char name[64];
    for (int32_t side : {10, 32, 100, 316, 1000, 1415}) {
        host_screen s(side, side);
        memset(s.rec.bits, 1, s.pixels.size());
        int32_t c = 1;
        named(name, sizeof name, "fill", static_cast<int64_t>(side) * side);
        measure(name, static_cast<double>(side) * side, [&] { qv.fill8(s.word(), 0, 0, c ^= 3); }, "fill",
                static_cast<int64_t>(side) * side);
    }
}

/* ellipse_series: a circle of radius r on a screen just holding it; items
 * are its outline's pixels. */
static void ellipse_series()
{
    char name[64];
    for (int32_t r : {2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000}) {
        host_screen s(2 * r + 3, 2 * r + 3);
        s.rec.pos_x = 1;
        s.rec.pos_y = 1;
        qv.circle8(s.word(), 1 + 2 * r, 1 + 2 * r, 1);
        const int64_t outline = lit(s);
        int32_t c = 0;
        named(name, sizeof name, "ellipse", r);
        measure(name, static_cast<double>(outline), [&] { qv.circle8(s.word(), 1 + 2 * r, 1 + 2 * r, c = (c + 1) & 255); },
                "ellipse", outline);
    }
}

void run_scaling()
{
    sprite_series();
    line_series();
    fill_series();
    ellipse_series();
}
