/* bench_data.h: the pictures, positions and shapes of the workloads, shared
 * by the native benchmarks (the peers) and the Windows bench host (the DLL),
 * so that a ratio of the two sets the same job side by side. Pictures are
 * top-down: row y is bytes y * w ... y * w + w - 1. */
#ifndef QV_BENCH_DATA_H
#define QV_BENCH_DATA_H

#include <stdint.h>
#include <string.h>

#include <random>
#include <utility>
#include <vector>

#include "maze.h"

/* bench_rng: the small fixed-seed generator of the workloads. */
struct bench_rng {
    uint64_t state;
    explicit bench_rng(uint64_t seed) : state(seed * 2654435761u + 1) {}
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    int32_t in(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(next() % static_cast<uint32_t>(hi - lo + 1)); }
};

struct seg {
    int32_t x0, y0, x1, y1;
};

/* picture_cartoon: flat rings, like a drawn picture: long runs of few indices. */
static inline std::vector<uint8_t> picture_cartoon(int32_t w, int32_t h)
{
    std::vector<uint8_t> p(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int32_t d = ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2)) >> 10;
            p[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(d % 48);
        }
    return p;
}

static inline std::vector<uint8_t> picture_noise(int32_t w, int32_t h)
{
    std::vector<uint8_t> p(static_cast<size_t>(w) * h);
    std::mt19937 rng(2);
    for (auto &v : p)
        v = static_cast<uint8_t>(rng());
    return p;
}

/* picture_sprite: a disc of colours on index 0, about a fifth of it
 * transparent. */
static inline std::vector<uint8_t> picture_sprite(int32_t w, int32_t h)
{
    std::vector<uint8_t> p(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int64_t dx = 2 * x - w, dy = 2 * y - h;
            p[static_cast<size_t>(y) * w + x] =
                dx * dx + dy * dy < static_cast<int64_t>(w) * h ? static_cast<uint8_t>(1 + (x ^ y) % 200) : 0;
        }
    return p;
}

/* picture_maze: a perfect maze of one-pixel corridors (index 1) between
 * walls (index 0), from a fixed seed; (1, 1) is in it. */
static inline std::vector<uint8_t> picture_maze(int32_t w, int32_t h)
{
    std::vector<uint8_t> p(static_cast<size_t>(w) * h, 0);
    bench_rng g(11);
    carve_maze(1, 1, (w - 1) / 2, (h - 1) / 2, g, [&](int32_t x, int32_t y) { p[static_cast<size_t>(y) * w + x] = 1; });
    return p;
}

/* sprite_places: 64 top-left corners of a side x side sprite over a 640 x
 * 480 screen, a quarter of them partly off it. */
static inline std::vector<std::pair<int32_t, int32_t>> sprite_places(int32_t side)
{
    bench_rng g(12);
    std::vector<std::pair<int32_t, int32_t>> at(64);
    for (size_t k = 0; k < at.size(); k++) {
        const bool off = k % 4 == 0;
        at[k] = off ? std::make_pair(g.in(-side / 2, 640 - side / 2), k % 8 ? -side / 3 : 480 - side / 2)
                    : std::make_pair(g.in(0, 640 - side), g.in(0, 480 - side));
    }
    return at;
}

/* sprite_visible: the sprite pixels those places put on the screen. */
static inline int64_t sprite_visible(int32_t side)
{
    int64_t items = 0;
    for (const auto &p : sprite_places(side)) {
        const int32_t x0 = p.first < 0 ? 0 : p.first, x1 = p.first + side > 640 ? 640 : p.first + side;
        const int32_t y0 = p.second < 0 ? 0 : p.second, y1 = p.second + side > 480 ? 480 : p.second + side;
        items += static_cast<int64_t>(x1 - x0) * (y1 - y0);
    }
    return items;
}

/* random_lines: n lines with both ends on a w x h screen. */
static inline std::vector<seg> random_lines(int32_t w, int32_t h, int n)
{
    bench_rng g(7);
    std::vector<seg> v(n);
    for (seg &l : v)
        l = {g.in(0, w - 1), g.in(0, h - 1), g.in(0, w - 1), g.in(0, h - 1)};
    return v;
}

/* far_lines: lines with ends a million pixels away, each crossing a 640 x
 * 480 screen: eight across it, eight down it, and two diagonals. */
static inline std::vector<seg> far_lines()
{
    bench_rng g(8);
    std::vector<seg> v;
    for (int i = 0; i < 8; i++) {
        v.push_back({-1000000, g.in(0, 479), 1000000, g.in(0, 479)});
        v.push_back({g.in(0, 639), -1000000, g.in(0, 639), 1000000});
    }
    v.push_back({-1000000, -1000000, 1000000, 1000000});
    v.push_back({-1000000, 1000000, 1000000, -1000000 + 1000});
    return v;
}

/* random_boxes: n boxes with both corners on a 640 x 480 screen. */
static inline std::vector<seg> random_boxes(int n)
{
    bench_rng g(9);
    std::vector<seg> v(n);
    for (seg &b : v) {
        b = {g.in(0, 639), g.in(0, 479), g.in(0, 639), g.in(0, 479)};
        if (b.x0 == b.x1)
            b.x1 = b.x0 ^ 1;
        if (b.y0 == b.y1)
            b.y1 = b.y0 ^ 1;
    }
    return v;
}

/* far_boxes: boxes with corners a million pixels away: one with its
 * bottom side across the screen, one with its left side down it, one
 * around it (nothing visible). */
static inline std::vector<seg> far_boxes()
{
    return {{-1000000, -1000000, 1000000, 200}, {300, -1000000, 1000000, 1000000}, {-1000000, -1000000, 1000000, 1000000}};
}

/* circle_centres: 200 centres of circles of radius r wholly on 640 x 480. */
static inline std::vector<seg> circle_centres(int32_t r)
{
    bench_rng g(10);
    std::vector<seg> c(200);
    for (seg &p : c)
        p = {g.in(r, 639 - r), g.in(r, 479 - r), 0, 0};
    return c;
}

/* frame_plan: one frame a host might draw every frame on a 640 x 480
 * screen: a background drawn back opaquely, a flat region of about 20 000
 * pixels filled, 200 sprites of 32 x 32 with index 0 transparent, 20 of
 * 64 x 64 turned about their middles, 300 lines, 50 box outlines, 20
 * ellipses and 100 nearest-colour searches. */
struct frame_turn {
    int32_t x, y, a; /* the sprite's middle goes to (x, y), turned by a of 1024 steps */
};
struct frame_plan {
    std::vector<uint8_t> background;
    std::vector<std::pair<int32_t, int32_t>> sprites;
    std::vector<frame_turn> turns;
    std::vector<seg> lines, boxes, ellipses; /* ellipses by their boxes */
    int32_t fill_x, fill_y, fill_pixels;
    std::vector<uint32_t> colours; /* 0xRRGGBB */
    uint8_t table[1024];           /* the screen's colour table */
};

static inline frame_plan make_frame_plan()
{
    frame_plan f;
    f.background = picture_cartoon(640, 480);
    /* the region to fill: a flat box of an index the rings never use */
    for (int32_t y = 40; y < 165; y++)
        memset(f.background.data() + static_cast<size_t>(y) * 640 + 40, 250, 160);
    f.fill_x = 100;
    f.fill_y = 100;
    f.fill_pixels = 160 * 125;
    bench_rng g(14);
    for (int i = 0; i < 200; i++)
        f.sprites.push_back({g.in(-16, 624), g.in(-16, 464)});
    for (int i = 0; i < 20; i++)
        f.turns.push_back({g.in(0, 639), g.in(0, 479), g.in(0, 1023)});
    for (int i = 0; i < 300; i++)
        f.lines.push_back({g.in(0, 639), g.in(0, 479), g.in(0, 639), g.in(0, 479)});
    for (int i = 0; i < 50; i++) {
        seg b = {g.in(0, 639), g.in(0, 479), g.in(0, 639), g.in(0, 479)};
        if (b.x0 == b.x1)
            b.x1 = b.x0 ^ 1;
        if (b.y0 == b.y1)
            b.y1 = b.y0 ^ 1;
        f.boxes.push_back(b);
    }
    for (int i = 0; i < 20; i++) {
        const int32_t r = g.in(5, 60), cx = g.in(r, 639 - r), cy = g.in(r, 479 - r);
        f.ellipses.push_back({cx - r, cy - r / 2, cx + r, cy + r / 2});
    }
    for (int i = 0; i < 100; i++)
        f.colours.push_back(g.next() & 0xFFFFFF);
    for (int i = 0; i < 1024; i++)
        f.table[i] = static_cast<uint8_t>(g.next());
    return f;
}

#endif
