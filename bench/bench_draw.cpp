/* bench_draw.cpp: lines, box outlines, ellipses and flood fills, beside
 * Allegro 4, OpenCV and the plain point-by-point forms of the tests.
 *
 * Lines here draw their major points without the end point; Allegro and
 * OpenCV draw the end point too, so each counts its own pixels. The far
 * workloads count visible pixels, the same for every implementation. */
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "draw_plain.h"
#include "exports/commands.h"
#include "peers.h"

// Times lines, box outlines, ellipses and flood fills, each workload run through this library's
// commands and, where registered, through its peers. A case settles its item count before the
// timed loop, so that only drawing is measured, then changes the colour index from round to round
// and reports rounds times items. The far cases can't take their counts from geometry, so they
// draw once on a blank screen through visible_pixels and count what shows. major_of gives the
// length of an ordinary line, the larger of its two extents, worked out in 64 bits so that the
// subtraction can't overflow.
static int64_t major_of(const seg &l)
{
    const int64_t dx = llabs((int64_t)l.x1 - l.x0), dy = llabs((int64_t)l.y1 - l.y0);
    return dx > dy ? dx : dy;
}

/* visible_pixels: the pixels a set of lines (as one command each) leaves
 * on a blank 640 x 480 screen. */
template <class draw>
static int64_t visible_pixels(draw d)
{
    // The pixels start at index 0, so d must draw with a non-zero index to be counted. A pixel hit
    // by several shapes counts once.
    bench_screen s(640, 480);
    d(s);
    int64_t n = 0;
    for (uint8_t p : s.pixels)
        n += p != 0;
    return n;
}

enum impl { qv, plain, allegro, opencv };

// The command takes just the end point; the start goes in through the screen's position, so it has
// to be set again before each call.
static void qv_lines(bench_screen &s, const std::vector<seg> &v, int32_t c)
{
    for (const seg &l : v) {
        s.rec.pos_x = l.x0;
        s.rec.pos_y = l.y0;
        qv_line8(s.word(), l.x1, l.y1, c);
    }
}

/* lines_case: every line of v per round, by one implementation. */
static void lines_case(benchmark::State &state, impl who, std::vector<seg> v, int32_t w, int32_t h, bool far)
{
    int64_t items = 0;
    // The comparison adds 1 for the peers that also draw the end point: a line from (0, 0) to (10,
    // 4) counts 10 here and 11 for Allegro.
    for (const seg &l : v)
        items += major_of(l) + (who == allegro || who == opencv);
    // A far line is 2000000 or so pixels long but at most a few hundred of them show, so the sum
    // above is replaced by the count of one trial drawing. This library draws it whichever
    // implementation is timed, which keeps the rates comparable.
    if (far)
        items = visible_pixels([&](bench_screen &s) { qv_lines(s, v, 1); });
    bench_screen s(w, h);
    // A peer's image is made just for its own runs; elsewhere the pointer stays null, and the
    // clean-up after the loop tests it.
    al_bmp *ab = who == allegro ? al_create(w, h) : nullptr;
    cv_img *cm = who == opencv ? cv_create(w, h) : nullptr;
    int32_t c = 0;
    for (auto _ : state) {
        // The index moves on every round, from 1 up to 255 and then to 0, so a round doesn't write
        // the same bytes as the one before.
        c = (c + 1) & 255;
        switch (who) {
        case qv: qv_lines(s, v, c); break;
        case plain:
            for (const seg &l : v)
                plain_line(&s.rec, l.x0, l.y0, l.x1, l.y1, c);
            break;
        case allegro:
            for (const seg &l : v)
                al_line(ab, l.x0, l.y0, l.x1, l.y1, c);
            break;
        case opencv:
            for (const seg &l : v)
                cv_line(cm, l.x0, l.y0, l.x1, l.y1, c);
            break;
        }
        // Makes the compiler treat memory as read here, so that the drawing can't be dropped as
        // unused work.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * items);
    if (ab)
        al_destroy(ab);
    if (cm)
        cv_destroy(cm);
}
// The lines come from a fixed seed, so the implementations of one workload draw the same set. They
// are built before lines_case is entered, outside the timed loop.
BENCHMARK_CAPTURE(lines_case, lines_640/qv, qv, random_lines(640, 480, 10000), 640, 480, false);
BENCHMARK_CAPTURE(lines_case, lines_640/plain, plain, random_lines(640, 480, 10000), 640, 480, false);
BENCHMARK_CAPTURE(lines_case, lines_640/allegro, allegro, random_lines(640, 480, 10000), 640, 480, false);
BENCHMARK_CAPTURE(lines_case, lines_640/opencv, opencv, random_lines(640, 480, 10000), 640, 480, false);
BENCHMARK_CAPTURE(lines_case, lines_1920/qv, qv, random_lines(1920, 1080, 10000), 1920, 1080, false);
BENCHMARK_CAPTURE(lines_case, lines_1920/allegro, allegro, random_lines(1920, 1080, 10000), 1920, 1080, false);
BENCHMARK_CAPTURE(lines_case, lines_1920/opencv, opencv, random_lines(1920, 1080, 10000), 1920, 1080, false);
BENCHMARK_CAPTURE(lines_case, lines_far/qv, qv, far_lines(), 640, 480, true);
BENCHMARK_CAPTURE(lines_case, lines_far/opencv, opencv, far_lines(), 640, 480, true);

static void qv_boxes(bench_screen &s, const std::vector<seg> &v, int32_t c)
{
    for (const seg &b : v) {
        s.rec.pos_x = b.x0;
        s.rec.pos_y = b.y0;
        qv_soquare8(s.word(), b.x1, b.y1, c);
    }
}

// An outline has twice the sum of its extents in pixels: corners (0, 0) and (3, 2) give 4 x 3
// pixels with 10 on the edge, 2 * (3 + 2). This holds only when the corners differ in both
// directions, which random_boxes sees to; they may come in either order, hence the absolute
// values.
static void boxes_case(benchmark::State &state, impl who, std::vector<seg> v, bool far)
{
    int64_t items = 0;
    for (const seg &b : v)
        items += 2 * (llabs((int64_t)b.x1 - b.x0) + llabs((int64_t)b.y1 - b.y0));
    // By geometry the far boxes show row 200 (640 pixels) and column 300 (480 pixels), which share
    // one pixel: 1119. The box around the screen adds work but no items.
    if (far)
        items = visible_pixels([&](bench_screen &s) { qv_boxes(s, v, 1); });
    bench_screen s(640, 480);
    al_bmp *ab = who == allegro ? al_create(640, 480) : nullptr;
    int32_t c = 0;
    for (auto _ : state) {
        c = (c + 1) & 255;
        // Whatever isn't qv goes to Allegro, whose bitmap exists only for allegro, so no other
        // implementation may be registered for this case.
        if (who == qv)
            qv_boxes(s, v, c);
        else
            for (const seg &b : v)
                al_rect(ab, b.x0, b.y0, b.x1, b.y1, c);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * items);
    if (ab)
        al_destroy(ab);
}
BENCHMARK_CAPTURE(boxes_case, boxes/qv, qv, random_boxes(2000), false);
BENCHMARK_CAPTURE(boxes_case, boxes/allegro, allegro, random_boxes(2000), false);
BENCHMARK_CAPTURE(boxes_case, boxes_far/qv, qv, far_boxes(), true);

/* ellipse_case: 200 circles of radius r at random centres wholly on a
 * 640 x 480 screen; each implementation counts the pixels of its own
 * outline. */
static void ellipse_case(benchmark::State &state, impl who, int32_t r)
{
    const std::vector<seg> centres = circle_centres(r);
    // Allegro takes a centre and radii, the other two a bounding box whose first corner is the
    // screen's position. Centre (320, 240) with radius 10 becomes the box (310, 230) to (330,
    // 250).
    auto one = [&](bench_screen &s, al_bmp *ab, int32_t cx, int32_t cy, int32_t c) {
        if (who == allegro) {
            al_ellipse(ab, cx, cy, r, r, c);
            return;
        }
        s.rec.pos_x = cx - r;
        s.rec.pos_y = cy - r;
        if (who == qv)
            qv_circle8(s.word(), cx + r, cy + r, c);
        else
            plain_ellipse(&s.rec, cx + r, cy + r, c);
    };
    // One circle is drawn on a screen of its own and its non-zero pixels are counted. That stands
    // for all 200, because they share the radius and lie wholly on the screen; at radius 200 the
    // trial circle spans rows 40 to 440 and still fits.
    int64_t per = 0;
    {
        bench_screen s(640, 480);
        al_bmp *ab = who == allegro ? al_create(640, 480) : nullptr;
        one(s, ab, 320, 240, 1);
        // With Allegro the trial circle is in its bitmap and s stays blank, so the pointer decides
        // which of the two is counted.
        for (int32_t y = 0; y < 480; y++)
            for (int32_t x = 0; x < 640; x++)
                per += (ab ? al_row(ab, y)[x] : s.row(y)[x]) != 0;
        if (ab)
            al_destroy(ab);
    }
    bench_screen s(640, 480);
    al_bmp *ab = who == allegro ? al_create(640, 480) : nullptr;
    int32_t c = 0;
    for (auto _ : state) {
        c = (c + 1) & 255;
        for (const seg &p : centres)
            one(s, ab, p.x0, p.y0, c);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * per * static_cast<int64_t>(centres.size()));
    if (ab)
        al_destroy(ab);
}
BENCHMARK_CAPTURE(ellipse_case, ellipse_r10/qv, qv, 10);
BENCHMARK_CAPTURE(ellipse_case, ellipse_r10/plain, plain, 10);
BENCHMARK_CAPTURE(ellipse_case, ellipse_r10/allegro, allegro, 10);
BENCHMARK_CAPTURE(ellipse_case, ellipse_r200/qv, qv, 200);
BENCHMARK_CAPTURE(ellipse_case, ellipse_r200/plain, plain, 200);
BENCHMARK_CAPTURE(ellipse_case, ellipse_r200/allegro, allegro, 200);

/* ellipse_far: outlines of huge ellipses that cross the screen, per
 * visible pixel. */
static void ellipse_far(benchmark::State &state)
{
    // The widest box is 2000000000 across, which still fits in 32 signed bits. The last outline
    // stays about 3000 pixels from the middle of the screen, whose corners are just 400 away, so
    // it costs time without adding to the items.
    const seg boxes[] = {
        /* corners a billion pixels away; the outline crosses near the top */
        {320 - 1000000000, 100, 320 + 1000000000, 104},
        /* a circle of radius a million with its left end on the screen */
        {100, 240 - 1000000, 100 + 2000000, 240 + 1000000},
        /* radius 3000 around the middle of the screen */
        {320 - 3000, 240 - 3000, 320 + 3000, 240 + 3000},
    };
    // The trial count and the timed loop share this, so the items belong to exactly the shapes
    // being timed.
    auto all = [&](bench_screen &s, int32_t c) {
        for (const seg &b : boxes) {
            s.rec.pos_x = b.x0;
            s.rec.pos_y = b.y0;
            qv_circle8(s.word(), b.x1, b.y1, c);
        }
    };
    const int64_t items = visible_pixels([&](bench_screen &s) { all(s, 1); });
    bench_screen s(640, 480);
    int32_t c = 0;
    for (auto _ : state) {
        c = (c + 1) & 255;
        all(s, c);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(ellipse_far)->Name("ellipse_far/qv");

// The picture is made at the screen's own size, as show requires.
static void maze(bench_screen &s) { show(s, picture_maze(s.rec.width, s.rec.height)); }

// The second value is maze_kind because maze is already the function above.
enum fill_kind { whole, maze_kind };

/* fill_case: the region of the seed filled with an index, then back. */
static void fill_case(benchmark::State &state, impl who, fill_kind kind, int32_t w, int32_t h)
{
    bench_screen s(w, h);
    if (kind == maze_kind)
        maze(s);
    else
        memset(s.rec.bits, 1, s.pixels.size());
    // The region is the pixels of index 1: all 307200 of a plain 640 x 480 screen, or the
    // corridors of the maze. They are counted before the first fill, which changes them to 2.
    int64_t items = 0;
    for (uint8_t p : s.pixels)
        items += p == 1;
    al_bmp *ab = who == allegro ? al_create(w, h) : nullptr;
    cv_img *cm = who == opencv ? cv_create(w, h) : nullptr;
    // The peers get the same starting picture, copied by rows through their own row pointers, so
    // that their row spacing doesn't matter.
    for (int32_t y = 0; y < h; y++) {
        if (ab)
            memcpy(al_row(ab, y), s.row(y), w);
        if (cm)
            memcpy(cv_row(cm, y), s.row(y), w);
    }
    // (1, 1) is a corridor pixel in the maze and an ordinary pixel of the plain screen, so one
    // seed serves both kinds.
    const int32_t sx = 1, sy = 1;
    int32_t c = 1;
    for (auto _ : state) {
        // Each fill must use an index other than the one the region holds, or there would be
        // nothing to change. It must not be 0 either, because the region would then merge with the
        // walls of the maze.
        c ^= 3; /* 1 <-> 2 */
        switch (who) {
        case qv: qv_fill8(s.word(), sx, sy, c); break;
        case plain: plain_span_fill(&s.rec, sx, sy, c); break;
        case allegro: al_floodfill(ab, sx, sy, c); break;
        case opencv: cv_floodfill(cm, sx, sy, c); break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * items);
    /* every implementation must have filled the whole region */
    int64_t filled = 0;
    // c still holds the index of the last fill. The share is 1 when that fill reached the whole
    // region; a smaller value means that the rate credits pixels that were not filled. It is only
    // reported and doesn't stop the run.
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            filled += (ab ? al_row(ab, y) : cm ? cv_row(cm, y) : s.row(y))[x] == c;
    state.counters["filled_share"] = static_cast<double>(filled) / static_cast<double>(items);
    if (ab)
        al_destroy(ab);
    if (cm)
        cv_destroy(cm);
}
BENCHMARK_CAPTURE(fill_case, fill_whole_640/qv, qv, whole, 640, 480);
BENCHMARK_CAPTURE(fill_case, fill_whole_640/plain, plain, whole, 640, 480);
BENCHMARK_CAPTURE(fill_case, fill_whole_640/allegro, allegro, whole, 640, 480);
BENCHMARK_CAPTURE(fill_case, fill_whole_640/opencv, opencv, whole, 640, 480);
BENCHMARK_CAPTURE(fill_case, fill_whole_1920/qv, qv, whole, 1920, 1080);
BENCHMARK_CAPTURE(fill_case, fill_whole_1920/plain, plain, whole, 1920, 1080);
BENCHMARK_CAPTURE(fill_case, fill_whole_1920/allegro, allegro, whole, 1920, 1080);
BENCHMARK_CAPTURE(fill_case, fill_whole_1920/opencv, opencv, whole, 1920, 1080);
BENCHMARK_CAPTURE(fill_case, fill_maze/qv, qv, maze_kind, 640, 480);
BENCHMARK_CAPTURE(fill_case, fill_maze/plain, plain, maze_kind, 640, 480);
BENCHMARK_CAPTURE(fill_case, fill_maze/allegro, allegro, maze_kind, 640, 480);
BENCHMARK_CAPTURE(fill_case, fill_maze/opencv, opencv, maze_kind, 640, 480);
