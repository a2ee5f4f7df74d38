/* bench_slots.cpp: keeping and drawing back slots, transparent sprites,
 * rotated draws and compression. Read keep and opaque draw-back of a whole
 * screen beside bandwidth_memcpy/640/480. */
#include <benchmark/benchmark.h>

#include <random>

#include "bench_screen.h"
#include "exports/commands.h"
#include "slots/slots.h"

/* scene: rings with a little noise, like a drawn picture: long runs. */
static void scene(bench_screen &s)
{
    std::mt19937 rng(1);
    for (int32_t y = 0; y < s.rec.height; y++)
        for (int32_t x = 0; x < s.rec.width; x++) {
            const int32_t d = ((x - 320) * (x - 320) + (y - 240) * (y - 240)) >> 10;
            s.pixels[pixel_offset(s.rec.width, s.rec.height, x, y)] = static_cast<uint8_t>(d % 48 + (rng() % 16 == 0));
        }
}

/* sprite: a disc of colours on index 0, about a fifth of it transparent. */
static void sprite(bench_screen &s)
{
    const int32_t w = s.rec.width, h = s.rec.height;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int32_t dx = 2 * x - w, dy = 2 * y - h;
            s.pixels[pixel_offset(w, h, x, y)] = dx * dx + dy * dy < w * h ? static_cast<uint8_t>(1 + (x ^ y) % 200) : 0;
        }
}

static void slots_keep_screen(benchmark::State &state)
{
    bench_screen s(640, 480);
    scene(s);
    qv_gmode8(-1, 0, 0, 0);
    qv_gkeep8(s.word(), 1, 0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv_gkeep8(s.word(), 1, 0, 0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480);
}
BENCHMARK(slots_keep_screen);

static void slots_return_screen_opaque(benchmark::State &state)
{
    bench_screen s(640, 480);
    scene(s);
    qv_gmode8(-1, 0, 0, 0);
    qv_gkeep8(s.word(), 1, 0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv_grtn8(s.word(), 1, 0, 0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480);
}
BENCHMARK(slots_return_screen_opaque);

/* Transparent sprites drawn back at a spot that shifts each call. */
static void slots_return_sprite_keyed(benchmark::State &state)
{
    const int32_t side = static_cast<int32_t>(state.range(0));
    bench_screen spr(side, side), s(640, 480);
    sprite(spr);
    qv_gmode8(0, 0, 0, 0);
    qv_gkeep8(spr.word(), 2, 0, 0);
    uint32_t i = 0;
    for (auto _ : state) {
        s.rec.pos_x = static_cast<int32_t>(i % (640 - side));
        s.rec.pos_y = static_cast<int32_t>((i / 7) % (480 - side));
        benchmark::DoNotOptimize(qv_grtn8(s.word(), 2, 0, 0));
        benchmark::ClobberMemory();
        i += 13;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * side * side);
}
BENCHMARK(slots_return_sprite_keyed)->Arg(256)->Arg(32);

/* Sides 64 and 256 at 37 degrees (angle 105) and at a quarter turn (256),
 * about the middle, transparent index 0, wholly on the screen. */
static void slots_rotate(benchmark::State &state)
{
    const int32_t side = static_cast<int32_t>(state.range(0)), a = static_cast<int32_t>(state.range(1));
    bench_screen spr(side, side), s(640, 480);
    sprite(spr);
    qv_gmode8(0, 0, 0, 0);
    qv_gkeep8(spr.word(), 3, 0, 0);
    qv_rotset8(3, side / 2, side / 2, 0);
    s.rec.pos_x = 320;
    s.rec.pos_y = 240;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv_grot8(s.word(), a, 0, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * side * side);
}
BENCHMARK(slots_rotate)->Args({64, 105})->Args({64, 256})->Args({256, 105})->Args({256, 256});

/* A whole-screen slot, of a drawn scene (0) or of noise (1). */
static void whole_screen_slot(int kind)
{
    bench_screen s(640, 480);
    if (kind == 0) {
        scene(s);
    } else {
        std::mt19937 rng(2);
        for (auto &p : s.pixels)
            p = static_cast<uint8_t>(rng());
    }
    qv_gfree8(4, 4, 0, 0);
    qv_gkeep8(s.word(), 4, 0, 0);
}

static void slots_compress_screen(benchmark::State &state)
{
    whole_screen_slot(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv_gencode8(4, 0, 0, 0));
        state.PauseTiming();
        qv_gdecode8(4, 0, 0, 0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480);
}
BENCHMARK(slots_compress_screen)->Arg(0)->Arg(1);

static void slots_decompress_screen(benchmark::State &state)
{
    whole_screen_slot(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        qv_gencode8(4, 0, 0, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(qv_gdecode8(4, 0, 0, 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480);
}
BENCHMARK(slots_decompress_screen)->Arg(0)->Arg(1);

/* The two directions alone, without the allocations of the commands. */
static void nibbles_both_ways(benchmark::State &state, bool encode)
{
    bench_screen s(640, 480);
    scene(s);
    const int32_t n = 640 * 480;
    std::vector<uint8_t> form(n + n / 4 + 5), back(n);
    encode_nibbles(s.pixels.data(), n, form.data());
    for (auto _ : state) {
        if (encode)
            benchmark::DoNotOptimize(encode_nibbles(s.pixels.data(), n, form.data()));
        else
            benchmark::DoNotOptimize(decode_nibbles(form.data(), back.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}
static void nibbles_encode(benchmark::State &state) { nibbles_both_ways(state, true); }
static void nibbles_decode(benchmark::State &state) { nibbles_both_ways(state, false); }
BENCHMARK(nibbles_encode);
BENCHMARK(nibbles_decode);
