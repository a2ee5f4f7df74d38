/* draw_fill_test.cpp: the flood fill: region shapes, regions with more
 * pending runs than the seed ring holds, running out of memory (each
 * allocation in turn, and all of them), seeds off the screen, and the fill
 * against a pixel-by-pixel region search, with memory and without. */
#include <string.h>

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "draw_compare.h"
#include "draw_plain.h"
#include "fixture.h"
#include "base/heap.h"
#include "maze.h"
#include "pocket.h"

/* paint: one character per pixel, '0' + index. */
static void paint(test_screen &s, const std::vector<std::string> &art)
{
    for (int32_t y = 0; y < s.rec.height; y++)
        for (int32_t x = 0; x < s.rec.width; x++)
            s.at(x, y) = (uint8_t)(art[y][x] - '0');
}

static std::vector<std::string> art_of(test_screen &s)
{
    std::vector<std::string> art(s.rec.height, std::string(s.rec.width, ' '));
    for (int32_t y = 0; y < s.rec.height; y++)
        for (int32_t x = 0; x < s.rec.width; x++)
            art[y][x] = (char)('0' + s.at(x, y));
    return art;
}

/* region_filled: "" when got is start with the region of (x, y) set to f. */
static std::string region_filled(test_screen &got, test_screen &start, int32_t x, int32_t y, uint8_t f)
{
    std::vector<bool> in = region_of(start, x, y);
    for (size_t i = 0; i < start.size(); i++)
        if (in[i])
            start.pixels()[i] = f;
    return first_difference(got, start);
}

static std::string join(const std::vector<std::string> &art)
{
    std::string m;
    for (auto &r : art)
        m += r + "\n";
    return m;
}

/* fill_refused: qv_fill8 with every allocation refused, as in a process
 * whose address space is used up. */
static int32_t fill_refused(test_screen &s, int32_t x, int32_t y, int32_t colour)
{
    heap_fail_countdown = 0;
    heap_fail_persists = true;
    const int32_t r = qv_fill8(s.word(), x, y, colour);
    heap_fail_persists = false;
    heap_fail_countdown = -1;
    return r;
}

/* refused_fills_the_same: the fill of (x, y) on a copy of start with every
 * allocation refused gives what got, filled with memory, holds. */
static std::string refused_fills_the_same(test_screen &got, test_screen &start, int32_t x, int32_t y, uint8_t f)
{
    test_screen bare(start.rec.width, start.rec.height);
    memcpy(bare.pixels(), start.pixels(), start.size());
    const int32_t r = fill_refused(bare, x, y, f);
    if (r != 0)
        return "result " + std::to_string(r) + " without memory";
    if (!bare.guards_intact())
        return "a guard byte changed without memory";
    return first_difference(bare, got);
}

TEST(Fill, RegionShapes)
{
    struct {
        const char *what;
        std::vector<std::string> before;
        int32_t x, y, colour;
        std::vector<std::string> after;
    } rows[] = {
        {"single pixel", {"111", "101", "111"}, 1, 1, 7, {"111", "171", "111"}},
        {"one index throughout", {"000", "000"}, 2, 1, 4, {"444", "444"}},
        {"diagonal neighbours stay", {"0100", "1010", "0101"}, 0, 0, 5, {"5100", "1010", "0101"}},
        {"U seeded left", {"01110", "01110", "00000", "11111"}, 0, 0, 3, {"31113", "31113", "33333", "11111"}},
        {"U seeded right", {"01110", "01110", "00000", "11111"}, 4, 1, 3, {"31113", "31113", "33333", "11111"}},
        {"to every edge", {"0000", "0110", "0000"}, 2, 2, 9, {"9999", "9119", "9999"}},
        {"diagonal band", {"0111", "0011", "1001", "1100"}, 3, 3, 2, {"2111", "2211", "1221", "1122"}},
        {"index plus 256 is the same index", {"00", "00"}, 0, 0, 256, {"00", "00"}},
        {"only the low byte counts", {"01", "10"}, 1, 0, 0x10000 + 8, {"08", "10"}},
    };
    for (auto &r : rows) {
        test_screen s((int32_t)r.before[0].size(), (int32_t)r.before.size());
        paint(s, r.before);
        EXPECT_EQ(qv_fill8(s.word(), r.x, r.y, r.colour), 0) << r.what;
        EXPECT_EQ(join(art_of(s)), join(r.after)) << r.what;
        EXPECT_TRUE(s.guards_intact()) << r.what;
    }
}

TEST(Fill, StoresTheLowByte)
{
    test_screen s(3, 3, 1);
    EXPECT_EQ(qv_fill8(s.word(), 1, 1, 511), 0);
    for (size_t i = 0; i < s.size(); i++)
        EXPECT_EQ(s.pixels()[i], 255) << i;
}

/* comb: the bottom row all index 1; above it teeth of index 1 in the even
 * columns, between them 2. */
static void comb(test_screen &s)
{
    for (int32_t y = 0; y < s.rec.height; y++)
        for (int32_t x = 0; x < s.rec.width; x++)
            s.at(x, y) = y == s.rec.height - 1 || x % 2 == 0 ? 1 : 2;
}

static int filled_teeth(test_screen &s, uint8_t f, int32_t row = 0)
{
    int n = 0;
    for (int32_t x = 0; x < s.rec.width; x += 2)
        n += s.at(x, row) == f;
    return n;
}

TEST(Fill, CombFillsEveryTooth)
{
    /* teeth, the screen's height, and the allocation that fails (-1: none):
     * the spill block's first allocation or its first growth */
    struct {
        int32_t teeth, h;
        int fail_after;
    } rows[] = {
        /* clang-format off */
        {511, 2, -1}, {600, 2, -1}, {600, 2, 0}, {5000, 2, -1}, {5000, 2, 0}, {5000, 2, 1},
        {600, 4, 0}, /* a tooth filled without a seed must still be filled up to its tip */
        {5000, 3, 1},
        /* clang-format on */
    };
    for (auto &r : rows) {
        test_screen s(2 * r.teeth, r.h), start(2 * r.teeth, r.h);
        comb(s);
        comb(start);
        heap_fail_countdown = r.fail_after;
        EXPECT_EQ(qv_fill8(s.word(), 7, r.h - 1, 9), 0);
        EXPECT_EQ(filled_teeth(s, 9), r.teeth) << r.teeth << " teeth, failing after " << r.fail_after;
        EXPECT_EQ(region_filled(s, start, 7, r.h - 1, 9), "")
            << r.teeth << " teeth of " << r.h - 1 << ", failing after " << r.fail_after;
        EXPECT_TRUE(s.guards_intact());
        if (r.fail_after >= 0) {
            EXPECT_EQ(heap_fail_countdown, -1) << "the failing allocation was reached";
        }
    }
}

TEST(Fill, OrdinaryFillAllocatesNothing)
{
    test_screen s(300, 200, 4);
    for (int32_t x = 0; x < 300; x += 3)
        s.at(x, 100) = 6; /* a row of posts: a few runs per row */
    heap_fail_countdown = 0;
    EXPECT_EQ(qv_fill8(s.word(), 1, 1, 8), 0);
    EXPECT_EQ(heap_fail_countdown, 0) << "no allocation was asked for";
    EXPECT_EQ(s.at(299, 199), 8);
    EXPECT_EQ(s.at(0, 100), 6);
    EXPECT_EQ(s.at(1, 100), 8);
}

/* ladder: n rungs of full rows and, between them, rows of n posts. */
static void ladder(test_screen &s)
{
    for (int32_t y = 0; y < s.rec.height; y++)
        for (int32_t x = 0; x < s.rec.width; x++)
            s.at(x, y) = (y % 2 == 0 || x % 2 == 0) ? 3 : 5;
}

TEST(Fill, LadderFinishesAndFillsEverything)
{
    struct {
        int32_t w, h;
        int fail_after;
    } rows[] = {
        {199, 199, -1}, /* 100 x 100, seeded in the middle */
        {2001, 41, -1}, /* 1000 posts a row: more pending runs than the ring holds */
        {2001, 41, 0},  /* the same without a spill block */
    };
    for (auto &r : rows) {
        test_screen s(r.w, r.h), start(r.w, r.h);
        ladder(s);
        ladder(start);
        heap_fail_countdown = r.fail_after;
        EXPECT_EQ(qv_fill8(s.word(), r.w / 2, r.h / 2, 1), 0);
        EXPECT_EQ(region_filled(s, start, r.w / 2, r.h / 2, 1), "")
            << r.w << "x" << r.h << " failing after " << r.fail_after;
        if (r.fail_after >= 0) {
            EXPECT_EQ(heap_fail_countdown, -1) << "the failing allocation was reached";
        }
    }
}

/* pocket: the pocket screen (pocket.h) through one of the eight turns and
 * mirror images of the square (t: bit 0 mirrors x, bit 1 mirrors y, bit 2
 * swaps the axes). */
static void pocket(test_screen &s, int t)
{
    draw_pocket([&](int32_t x, int32_t y, uint8_t v) {
        if (t & 1)
            x = pocket_w - 1 - x;
        if (t & 2)
            y = pocket_h - 1 - y;
        if (t & 4)
            std::swap(x, y);
        s.at(x, y) = v;
    });
}

/* The seed (0, 0) of the untransformed pocket, through turn t. */
static void pocket_seed(int t, int32_t &x, int32_t &y)
{
    x = t & 1 ? pocket_w - 1 : 0;
    y = t & 2 ? pocket_h - 1 : 0;
    if (t & 4)
        std::swap(x, y);
}

TEST(Fill, PocketsAreFilledWithoutMemory)
{
    for (int t = 0; t < 8; t++) {
        const bool swapped = t & 4;
        test_screen s(swapped ? pocket_h : pocket_w, swapped ? pocket_w : pocket_h), start(s.rec.width, s.rec.height);
        pocket(s, t);
        pocket(start, t);
        int32_t x, y;
        pocket_seed(t, x, y);
        EXPECT_EQ(fill_refused(s, x, y, 9), 0) << "turn " << t;
        EXPECT_EQ(region_filled(s, start, x, y, 9), "") << "turn " << t;
        EXPECT_TRUE(s.guards_intact());
    }
}

/* Every allocation a fill makes failing in turn, alone or with every later
 * one (memory that stays exhausted): the region filled is the same. */
TEST(Fill, EachAllocationFailingInTurnFillsTheSameRegion)
{
    struct {
        const char *what;
        int32_t w, h;
        void (*make)(test_screen &);
        int32_t x, y;
    } rows[] = {
        {"pocket", 4096, 16, [](test_screen &s) { pocket(s, 0); }, 0, 0},
        {"pocket turned", 16, 4096, [](test_screen &s) { pocket(s, 7); }, 15, 4095},
        {"comb of 5000", 10000, 2, comb, 7, 1},
        {"ladder", 2001, 41, ladder, 1000, 20},
    };
    const int64_t blocks = heap_live_blocks;
    for (auto &r : rows) {
        test_screen start(r.w, r.h), want(r.w, r.h);
        r.make(start);
        r.make(want);
        ASSERT_EQ(qv_fill8(want.word(), r.x, r.y, 9), 0);
        int reached = 0;
        for (int fail_at = 0; fail_at < 40; fail_at++) {
            for (bool persists : {false, true}) {
                test_screen got(r.w, r.h);
                memcpy(got.pixels(), start.pixels(), start.size());
                heap_fail_countdown = fail_at;
                heap_fail_persists = persists;
                EXPECT_EQ(qv_fill8(got.word(), r.x, r.y, 9), 0) << r.what << ", allocation " << fail_at;
                heap_fail_persists = false;
                reached = heap_fail_countdown == -1;
                heap_fail_countdown = -1;
                EXPECT_EQ(first_difference(got, want), "")
                    << r.what << ", allocation " << fail_at << (persists ? " and every later one" : "") << " failing";
                EXPECT_TRUE(got.guards_intact());
            }
            if (!reached)
                break;
        }
        EXPECT_FALSE(reached) << r.what << ": still allocating after 40";
    }
    EXPECT_EQ(heap_live_blocks, blocks) << "every spill block was freed";
}

TEST(Fill, WithoutMemoryOrSpareIndexTheRarestIsSetAside)
{
    /* row 0 holds every index but 1, so no index is spare; below it a comb
     * of 1s with 700 teeth */
    const int32_t teeth = 700;
    test_screen s(2 * teeth, 3), start(2 * teeth, 3);
    for (test_screen *t : {&s, &start}) {
        for (int32_t x = 0; x < t->rec.width; x++) {
            t->at(x, 0) = (uint8_t)(x % 255 + 2);
            t->at(x, 1) = x % 2 ? 2 : 1;
            t->at(x, 2) = 1;
        }
    }
    EXPECT_EQ(fill_refused(s, 0, 2, 0), 0);
    EXPECT_EQ(region_filled(s, start, 0, 2, 0), "");
    EXPECT_EQ(filled_teeth(s, 0, 1), teeth);
    EXPECT_TRUE(s.guards_intact());
}

TEST(Fill, WithoutMemoryAndEveryIndexCommonItStopsInsideTheRegionAndReportsTwo)
{
    /* rows 0 ... 129 hold every index over 1024 times; row 130 is a wall of
     * 2; below it a comb of 1s with 1024 teeth */
    const int32_t w = 2048, h = 134;
    test_screen s(w, h), start(w, h);
    for (test_screen *t : {&s, &start})
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                t->at(x, y) = y < 130 ? (uint8_t)(x + 3 * y) : y == 130 ? 2 : (y == h - 1 || x % 2 == 0) ? 1 : 3;
    EXPECT_EQ(fill_refused(s, 0, h - 1, 0), -2);
    std::vector<bool> in = region_of(start, 0, h - 1);
    for (size_t i = 0; i < s.size(); i++) {
        if (!in[i]) {
            ASSERT_EQ(s.pixels()[i], start.pixels()[i]) << "byte " << i << " is outside the region";
        } else {
            ASSERT_TRUE(s.pixels()[i] == 0 || s.pixels()[i] == 1) << "byte " << i;
        }
    }
    EXPECT_GE(filled_teeth(s, 0, h - 2), 512) << "at least what the ring holds";
    EXPECT_TRUE(s.guards_intact());
    /* with memory the same fill is whole */
    memcpy(s.pixels(), start.pixels(), s.size());
    EXPECT_EQ(qv_fill8(s.word(), 0, h - 1, 0), 0);
    EXPECT_EQ(region_filled(s, start, 0, h - 1, 0), "");
}

TEST(Fill, SeedOffTheScreenTouchesNothing)
{
    /* no pixel bytes at all: any read or write would fault */
    test_screen s(8, 6);
    s.rec.bits = nullptr;
    const int32_t seeds[][2] = {{-1, 0}, {0, -1}, {8, 0}, {0, 6}, {INT32_MIN, 3}, {3, INT32_MAX}};
    for (auto &p : seeds)
        EXPECT_EQ(qv_fill8(s.word(), p[0], p[1], 3), 0) << p[0] << "," << p[1];
}

TEST(Draw, EmptyScreensAreNeverTouched)
{
    for (auto wh : {std::pair<int32_t, int32_t>{0, 5}, {5, 0}, {0, 0}}) {
        test_screen s(wh.first, wh.second);
        s.rec.bits = nullptr;
        s.rec.pos_x = -3;
        s.rec.pos_y = -3;
        EXPECT_EQ(qv_line8(s.word(), 9, 9, 1), 0);
        EXPECT_EQ(qv_soquare8(s.word(), 9, 9, -1), 0);
        EXPECT_EQ(qv_circle8(s.word(), 9, 9, 1), 0);
        EXPECT_EQ(qv_fill8(s.word(), 0, 0, 1), 0);
    }
}

/* random_screen: noise of a few indices, or rows of runs between rows that
 * are mostly or wholly of one index, which keep many runs pending at once. */
static void random_screen(lcg &g, test_screen &s, int kind)
{
    const uint32_t indices = 2 + g.next() % 2;
    for (int32_t y = 0; y < s.rec.height; y++) {
        const uint32_t breaks = g.next() % 2 ? 8 : 1u << 30;
        for (int32_t x = 0; x < s.rec.width; x++) {
            if (kind == 0)
                s.at(x, y) = (uint8_t)(g.next() % indices);
            else
                s.at(x, y) = (y % 2 == 0 && g.next() % breaks != 0) ? 0 : (uint8_t)(g.next() % 2);
        }
    }
}

TEST(Fill, MatchesTheRegionSearch)
{
    lcg g(424242);
    for (int round = 0; round < 400; round++) {
        const int kind = round % 2;
        const int32_t w = kind ? (int32_t)g.in(100, 1000) * 2 + 1 : (int32_t)g.in(0, 40) * 2 + 1;
        const int32_t h = kind ? (int32_t)g.in(1, 12) * 2 + 1 : (int32_t)g.in(0, 40) * 2 + 1;
        test_screen got(w, h), want(w, h);
        random_screen(g, got, kind);
        memcpy(want.pixels(), got.pixels(), got.size());
        const int32_t x = (int32_t)g.in(0, w - 1), y = (int32_t)g.in(0, h - 1);
        const uint8_t f = (uint8_t)(g.next() % 5);
        heap_fail_countdown = round % 4 == 1 ? (int)(g.next() % 3) : -1; /* some comb-like rounds run out of memory */
        ASSERT_EQ(qv_fill8(got.word(), x, y, f), 0);
        heap_fail_countdown = -1;
        if (f == want.at(x, y)) {
            ASSERT_EQ(first_difference(got, want), "") << "round " << round;
        } else {
            test_screen start(w, h);
            memcpy(start.pixels(), want.pixels(), want.size());
            ASSERT_EQ(region_filled(got, want, x, y, f), "")
                << "round " << round << ": " << w << "x" << h << " seed " << x << "," << y;
            ASSERT_EQ(refused_fills_the_same(got, start, x, y, f), "") << "round " << round;
        }
        ASSERT_TRUE(got.guards_intact());
    }
}

/* Runs scanned sixteen and sixty-four pixels at a time: widths around those
 * blocks, long runs of the old index broken by holes at random spacings,
 * against the region search. */
TEST(Fill, LongRunsWithHolesMatchTheRegionSearch)
{
    lcg g(6464);
    for (int round = 0; round < 300; round++) {
        const int32_t w = round % 3 == 0 ? (int32_t)(16 * g.in(1, 12) + g.in(-1, 1)) : (int32_t)g.in(1, 200);
        const int32_t h = (int32_t)g.in(1, 30);
        const uint32_t spacing = (uint32_t)g.in(2, 150);
        test_screen got(w, h), want(w, h);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                got.at(x, y) = g.next() % spacing == 0 ? (uint8_t)(1 + g.next() % 2) : 0;
        memcpy(want.pixels(), got.pixels(), got.size());
        const int32_t x = (int32_t)g.in(0, w - 1), y = (int32_t)g.in(0, h - 1);
        const uint8_t f = (uint8_t)(3 + g.next() % 2);
        test_screen start(w, h);
        memcpy(start.pixels(), want.pixels(), want.size());
        ASSERT_EQ(qv_fill8(got.word(), x, y, f), 0);
        ASSERT_EQ(region_filled(got, want, x, y, f), "")
            << "round " << round << ": " << w << "x" << h << " seed " << x << "," << y;
        ASSERT_EQ(refused_fills_the_same(got, start, x, y, f), "") << "round " << round;
        ASSERT_TRUE(got.guards_intact());
    }
}

/* seed_on: a random pixel, drawn again (up to 50 times) until it holds v. */
static void seed_on(lcg &g, test_screen &s, uint8_t v, int32_t &x, int32_t &y)
{
    x = (int32_t)g.in(0, s.rec.width - 1);
    y = (int32_t)g.in(0, s.rec.height - 1);
    for (int tries = 0; tries < 50 && s.at(x, y) != v; tries++) {
        x = (int32_t)g.in(0, s.rec.width - 1);
        y = (int32_t)g.in(0, s.rec.height - 1);
    }
}

/* narrow_screen: regions of short runs, index 1 on 0: a maze of one-pixel
 * corridors (cells on even or odd columns and rows, so that corridors run
 * along the screen's edges or one pixel in), a comb of teeth hanging from
 * a row, noise dense enough to join up, or rows of runs of 1 to 40 pixels
 * (around the 32-column window a narrow seed is read in) over rows of
 * posts. */
static void narrow_screen(lcg &g, test_screen &s, int kind)
{
    const int32_t w = s.rec.width, h = s.rec.height;
    memset(s.pixels(), 0, s.size());
    if (kind == 0) {
        const int32_t ox = (int32_t)g.in(0, 1), oy = (int32_t)g.in(0, 1);
        carve_maze(ox, oy, (w - ox + 1) / 2, (h - oy + 1) / 2, g, [&](int32_t x, int32_t y) { s.at(x, y) = 1; });
    } else if (kind == 1) {
        for (int32_t x = 0; x < w; x++)
            s.at(x, h - 1) = 1;
        for (int32_t x = (int32_t)g.in(0, 2); x < w; x += (int32_t)g.in(2, 4))
            for (int32_t y = (int32_t)g.in(0, h - 1); y < h; y++)
                s.at(x, y) = 1;
    } else if (kind == 2) {
        const uint32_t in = (uint32_t)g.in(55, 70);
        for (size_t i = 0; i < s.size(); i++)
            s.pixels()[i] = g.next() % 100 < in;
    } else {
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w;) {
                const int32_t run = y % 2 ? 1 : (int32_t)g.in(1, 40);
                for (int32_t k = 0; k < run && x < w; k++)
                    s.at(x++, y) = 1;
                x += (int32_t)g.in(1, y % 2 ? 6 : 2);
            }
    }
}

TEST(Fill, NarrowRegionsMatchTheRegionSearch)
{
    lcg g(515151);
    for (int round = 0; round < 400; round++) {
        const int kind = round % 4;
        const int32_t w = (int32_t)g.in(3, 150), h = (int32_t)g.in(3, 90);
        test_screen got(w, h), want(w, h);
        narrow_screen(g, got, kind);
        memcpy(want.pixels(), got.pixels(), got.size());
        int32_t x, y;
        seed_on(g, got, 1, x, y);
        const uint8_t f = (uint8_t)(2 + g.next() % 2);
        test_screen start(w, h);
        memcpy(start.pixels(), want.pixels(), want.size());
        ASSERT_EQ(qv_fill8(got.word(), x, y, f), 0);
        ASSERT_EQ(region_filled(got, want, x, y, f), "")
            << "round " << round << " kind " << kind << ": " << w << "x" << h << " seed " << x << "," << y;
        ASSERT_EQ(refused_fills_the_same(got, start, x, y, f), "") << "round " << round;
        ASSERT_TRUE(got.guards_intact());
    }
}

/* open_screen: wide regions of index 0, the runs taken and the rows beside
 * them compared sixteen and sixty-four columns at a time: rows open from
 * edge to edge or broken by a few short walls anywhere, so that runs end at
 * every column modulo 64 and at the screen's edges; or open rows between
 * combs of posts, which keep more runs pending than the ring holds. */
static void open_screen(lcg &g, test_screen &s, int kind)
{
    const int32_t w = s.rec.width, h = s.rec.height;
    memset(s.pixels(), 0, s.size());
    for (int32_t y = 0; y < h; y++) {
        if (kind == 1 && y % 2) {
            for (int32_t x = (int32_t)g.in(0, 1); x < w; x += (int32_t)g.in(2, 3))
                s.at(x, y) = 1;
            continue;
        }
        for (int64_t walls = g.next() % 3 == 0 ? 0 : g.in(1, 3); walls > 0; walls--) {
            const int32_t at = (int32_t)g.in(0, w - 1), len = (int32_t)g.in(1, 3);
            for (int32_t x = at; x < at + len && x < w; x++)
                s.at(x, y) = (uint8_t)g.in(1, 2);
        }
    }
}

TEST(Fill, OpenRegionsMatchTheRegionSearchAndThePlainFill)
{
    lcg g(161664);
    for (int round = 0; round < 600; round++) {
        const int kind = round % 5 == 4;
        const int32_t w = kind ? (int32_t)g.in(1000, 2100)
                          : round % 3 == 0 ? (int32_t)(64 * g.in(1, 6) + g.in(-17, 17))
                          : round % 3 == 1 ? (int32_t)g.in(1, 20)
                                           : (int32_t)g.in(1, 400);
        const int32_t h = kind ? (int32_t)g.in(3, 7) : (int32_t)g.in(1, 40);
        if (w < 1)
            continue;
        test_screen got(w, h), want(w, h), plain(w, h);
        open_screen(g, got, kind);
        memcpy(want.pixels(), got.pixels(), got.size());
        memcpy(plain.pixels(), got.pixels(), got.size());
        int32_t x, y;
        seed_on(g, got, 0, x, y);
        const uint8_t f = (uint8_t)(3 + g.next() % 2);
        test_screen start(w, h);
        memcpy(start.pixels(), want.pixels(), want.size());
        heap_fail_countdown = kind && round % 2 ? (int)(g.next() % 3) : -1; /* runs taking the spare index */
        ASSERT_EQ(qv_fill8(got.word(), x, y, f), 0);
        heap_fail_countdown = -1;
        ASSERT_EQ(region_filled(got, want, x, y, f), "")
            << "round " << round << ": " << w << "x" << h << " seed " << x << "," << y;
        ASSERT_EQ(refused_fills_the_same(got, start, x, y, f), "") << "round " << round;
        if (!kind) { /* too few runs pending at once to overflow the plain fill's ring */
            plain_span_fill(&plain.rec, x, y, f);
            ASSERT_EQ(first_difference(got, plain), "") << "round " << round << ": " << w << "x" << h;
        }
        ASSERT_TRUE(got.guards_intact());
    }
}
