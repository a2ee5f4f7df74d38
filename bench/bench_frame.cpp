/* bench_frame.cpp: the whole frame of bench_data.h drawn with Allegro 4,
 * its closest routine for each step: blit for the background, floodfill,
 * draw_sprite (index 0 transparent), pivot_sprite about the sprite's
 * middle, line (which also draws the end point), rect, ellipse by centre
 * and radii, and bestfit_color (6-bit components, no locks) for the
 * searches. Items are frames. */
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "peers.h"

static void picture_into(al_bmp *b, const std::vector<uint8_t> &p, int32_t w, int32_t h)
{
    for (int32_t y = 0; y < h; y++)
        memcpy(al_row(b, y), p.data() + static_cast<size_t>(y) * w, w);
}

static void frame_allegro(benchmark::State &state)
{
    static const frame_plan f = make_frame_plan();
    al_bmp *screen = al_create(640, 480), *back = al_create(640, 480), *sprite = al_create(32, 32),
           *turned = al_create(64, 64);
    picture_into(back, f.background, 640, 480);
    picture_into(sprite, picture_sprite(32, 32), 32, 32);
    picture_into(turned, picture_sprite(64, 64), 64, 64);
    al_palette_from(f.table);
    int c = 0, sum = 0;
    for (auto _ : state) {
        c = (c + 1) & 127;
        al_blit(back, screen, 0, 0);
        al_floodfill(screen, f.fill_x, f.fill_y, c);
        for (const auto &p : f.sprites)
            al_draw_sprite(screen, sprite, p.first, p.second);
        for (const frame_turn &t : f.turns)
            al_pivot_sprite(screen, turned, t.x, t.y, 32, 32, t.a * 360.0 / 1024.0);
        for (const seg &l : f.lines)
            al_line(screen, l.x0, l.y0, l.x1, l.y1, c);
        for (const seg &b : f.boxes)
            al_rect(screen, b.x0, b.y0, b.x1, b.y1, c);
        for (const seg &e : f.ellipses)
            al_ellipse(screen, (e.x0 + e.x1) / 2, (e.y0 + e.y1) / 2, (e.x1 - e.x0) / 2, (e.y1 - e.y0) / 2, c);
        for (uint32_t q : f.colours)
            sum += al_bestfit(q >> 16, (q >> 8) & 255, q & 255);
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    al_destroy(screen);
    al_destroy(back);
    al_destroy(sprite);
    al_destroy(turned);
}
BENCHMARK(frame_allegro)->Name("frame/allegro");
