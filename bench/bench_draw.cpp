/* bench_draw.cpp: lines, boxes, ellipses and fills, ordinary and with
 * corners far off the screen (which must cost about their visible part). */
#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "exports/commands.h"

static void at(bench_screen &s, int32_t x, int32_t y)
{
    s.rec.pos_x = x;
    s.rec.pos_y = y;
}

static void draw_line_across(benchmark::State &state)
{
    bench_screen s(640, 480);
    at(s, 0, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv_line8(s.word(), 639, 477, (int32_t)state.iterations()));
    state.SetItemsProcessed(state.iterations() * 639);
}
BENCHMARK(draw_line_across);

static void draw_line_steep_xor(benchmark::State &state)
{
    bench_screen s(640, 480);
    at(s, 100, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv_line8(s.word(), 300, 479, -1));
    state.SetItemsProcessed(state.iterations() * 479);
}
BENCHMARK(draw_line_steep_xor);

static void draw_line_far_ends(benchmark::State &state)
{
    bench_screen s(640, 480);
    at(s, -2000000000, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv_line8(s.word(), 2000000000, 7, 9));
    state.SetItemsProcessed(state.iterations() * 640);
}
BENCHMARK(draw_line_far_ends);

static void draw_line_short(benchmark::State &state)
{
    bench_screen s(640, 480);
    at(s, 10, 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv_line8(s.word(), 18, 13, 9));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(draw_line_short);

static void draw_box(benchmark::State &state)
{
    bench_screen s(640, 480);
    at(s, 20, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv_soquare8(s.word(), 620, 460, -1));
    state.SetItemsProcessed(state.iterations() * 2 * (600 + 440));
}
BENCHMARK(draw_box);

static void draw_box_far_corners(benchmark::State &state)
{
    bench_screen s(640, 480);
    at(s, -1000000000, -1000000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv_soquare8(s.word(), 300, 1000000000, -1));
    state.SetItemsProcessed(state.iterations() * 480);
}
BENCHMARK(draw_box_far_corners);

static void draw_ellipse(benchmark::State &state)
{
    bench_screen s(640, 480);
    at(s, 20, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv_circle8(s.word(), 620, 460, 7));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(draw_ellipse);

static void draw_circle_64bit(benchmark::State &state)
{
    bench_screen s(640, 480);
    at(s, 320 - 3000, 240 - 3000); /* rx^3 beyond 32 bits; the screen sees its middle */
    for (auto _ : state)
        benchmark::DoNotOptimize(qv_circle8(s.word(), 320 + 3000, 240 + 3000, 7));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(draw_circle_64bit);

static void draw_ellipse_far_corners(benchmark::State &state)
{
    bench_screen s(640, 480);
    /* corners a billion pixels away; the outline crosses the screen near
     * the top of the box */
    at(s, 320 - 1000000000, 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv_circle8(s.word(), 320 + 1000000000, 100 + 4, 7));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(draw_ellipse_far_corners);

static void draw_ellipse_far_axis_end(benchmark::State &state)
{
    bench_screen s(640, 480);
    /* a circle of radius about a million, its left end on the screen */
    at(s, 100, 240 - 1000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv_circle8(s.word(), 100 + 2000000, 240 + 1000000, 7));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(draw_ellipse_far_axis_end);

static void fill_screen(benchmark::State &state)
{
    bench_screen s(640, 480);
    uint8_t c = 0;
    for (auto _ : state) {
        c ^= 1;
        benchmark::DoNotOptimize(qv_fill8(s.word(), 320, 240, c));
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(fill_screen);

static void fill_comb(benchmark::State &state)
{
    /* 5000 teeth: more pending runs than the ring holds */
    bench_screen s(10000, 2);
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t x = 0; x < 10000; x++) {
            s.pixels[x] = 1;                   /* bottom row */
            s.pixels[10000 + x] = x % 2 ? 2 : 1; /* teeth */
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(qv_fill8(s.word(), 5, 1, 9));
    }
    state.SetItemsProcessed(state.iterations() * 15000);
}
BENCHMARK(fill_comb);
