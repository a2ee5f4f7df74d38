/* bench_draw.cpp: lines, boxes, ellipses and fills, ordinary and with
 * corners far off the screen (which must cost about their visible part). */
#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "exports/commands.h"

typedef int32_t(QV_CALL *draw_command)(qv_word, qv_word, qv_word, qv_word);

/* draw_case: one command from the current position (px, py) to (x, y) on a
 * 640 x 480 screen, again and again. */
static void draw_case(benchmark::State &state, draw_command command, int32_t px, int32_t py, int32_t x, int32_t y,
                      int32_t colour)
{
    bench_screen s(640, 480);
    s.rec.pos_x = px;
    s.rec.pos_y = py;
    for (auto _ : state)
        benchmark::DoNotOptimize(command(s.word(), x, y, colour));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(draw_case, line_across, qv_line8, 0, 3, 639, 477, 9);
BENCHMARK_CAPTURE(draw_case, line_steep_xor, qv_line8, 100, 0, 300, 479, -1);
BENCHMARK_CAPTURE(draw_case, line_short, qv_line8, 10, 10, 18, 13, 9);
BENCHMARK_CAPTURE(draw_case, line_far_ends, qv_line8, -2000000000, 3, 2000000000, 7, 9);
BENCHMARK_CAPTURE(draw_case, line_far_off_screen, qv_line8, -2000000000, -5, 2000000000, -9, 9);
BENCHMARK_CAPTURE(draw_case, box, qv_soquare8, 20, 20, 620, 460, -1);
BENCHMARK_CAPTURE(draw_case, box_far_corners, qv_soquare8, -1000000000, -1000000000, 300, 1000000000, -1);
BENCHMARK_CAPTURE(draw_case, ellipse, qv_circle8, 20, 20, 620, 460, 7);
BENCHMARK_CAPTURE(draw_case, ellipse_small, qv_circle8, 100, 100, 120, 116, 7);
/* rx^3 beyond 32 bits; the screen sees the middle of the circle */
BENCHMARK_CAPTURE(draw_case, circle_64bit, qv_circle8, 320 - 3000, 240 - 3000, 320 + 3000, 240 + 3000, 7);
/* corners a billion pixels away; the outline crosses the screen near the
 * top of the box */
BENCHMARK_CAPTURE(draw_case, ellipse_far_corners, qv_circle8, 320 - 1000000000, 100, 320 + 1000000000, 104, 7);
/* a circle of radius a million with its left end on the screen */
BENCHMARK_CAPTURE(draw_case, circle_far_axis_end, qv_circle8, 100, 240 - 1000000, 100 + 2000000, 240 + 1000000, 7);
/* a circle of radius two million around the screen, which it never
 * crosses: every column of the screen is a step, none draws */
BENCHMARK_CAPTURE(draw_case, circle_around_the_screen, qv_circle8, 320 - 2000000, 240 - 2000000, 320 + 2000000,
                  240 + 2000000, 7);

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
            s.pixels[x] = 1;                     /* bottom row */
            s.pixels[10000 + x] = x % 2 ? 2 : 1; /* teeth */
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(qv_fill8(s.word(), 5, 1, 9));
    }
    state.SetItemsProcessed(state.iterations() * 15000);
}
BENCHMARK(fill_comb);
