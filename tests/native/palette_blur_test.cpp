/* palette_blur_test.cpp: the queued 3x3 blur and its update. */
#include <string.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "base/heap.h"
#include "palette/blur.h"
#include "palette/lock.h"
#include "palette_plain.h"
#include "palette_random.h"

/* Index i is grey i, so a blurred grey comes back as its own index. */
static void grey_palette(test_screen &s)
{
    for (int i = 0; i < 256; i++)
        s.set_colour(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
}

/* rows: the picture as shown, top row first. */
static void paint(test_screen &s, std::initializer_list<std::initializer_list<int>> rows)
{
    int y = 0;
    for (auto &row : rows) {
        int x = 0;
        for (int v : row)
            s.at(x++, y) = static_cast<uint8_t>(v);
        y++;
    }
}

TEST(Blur, DividesByThePositionsInsideTheScreen)
{
    test_screen s(3, 3);
    grey_palette(s);
    paint(s, {{10, 20, 30}, {40, 50, 60}, {70, 80, 91}});
    struct {
        int32_t x, y;
        int want;
    } rows[] = {
        {1, 1, 50}, /* inner: 451 / 9 */
        {0, 0, 30}, /* top-left corner: 120 / 4 */
        {1, 0, 35}, /* top edge: 210 / 6 */
        {2, 2, 70}, /* bottom-right corner: 281 / 4 */
        {0, 1, 45}, /* left edge: 270 / 6 */
        {2, 1, 55}, /* right edge: 331 / 6 */
    };
    for (auto &r : rows)
        EXPECT_EQ(qv_pdrop8(s.word(), r.x, r.y, 100), 0);
    EXPECT_EQ(s.at(1, 1), 50) << "nothing is written before the update";
    EXPECT_EQ(qv_drop8_updat(s.word(), 0, 0, 0), 0);
    for (auto &r : rows)
        EXPECT_EQ(s.at(r.x, r.y), r.want) << "(" << r.x << "," << r.y << ")";
    EXPECT_TRUE(s.guards_intact());

    test_screen one(1, 1, 77); /* a divisor of 1: the pixel's own colour */
    grey_palette(one);
    EXPECT_EQ(qv_pdrop8(one.word(), 0, 0, 100), 0);
    EXPECT_EQ(qv_drop8_updat(one.word(), 0, 0, 0), 0);
    EXPECT_EQ(one.at(0, 0), 77);
}

TEST(Blur, PercentagesTruncateTowardZero)
{
    struct {
        int left, own, right;
        int32_t pct;
        int want;
    } rows[] = {
        {14, 10, 15, 50, 11},        /* average 13: 10 - (-150 / 100) */
        {8, 13, 9, 50, 12},          /* average 10: 13 - 150 / 100 */
        {14, 10, 15, 100, 13},       /* the average */
        {14, 10, 15, 250, 17},       /* past it: 10 - (-750 / 100) */
        {14, 10, 15, -20, 10},       /* -60 / 100 is 0 */
        {100, 10, 100, -20, 0},      /* away from 70 to -2: nearest is 0 */
        {14, 10, 15, INT32_MAX, 0},  /* nothing within reach */
        {14, 10, 15, INT32_MIN, 0},  /* nor the other way */
        {10, 10, 10, INT32_MIN, 10}, /* own colour is the average */
    };
    for (auto &r : rows) {
        test_screen s(3, 1);
        grey_palette(s);
        paint(s, {{r.left, r.own, r.right}});
        EXPECT_EQ(qv_pdrop8(s.word(), 1, 0, r.pct), 0) << r.pct;
        EXPECT_EQ(qv_drop8_updat(s.word(), 0, 0, 0), 0);
        EXPECT_EQ(s.at(1, 0), r.want) << r.left << " " << r.own << " " << r.right << " at " << r.pct << "%";
    }
}

TEST(Blur, RefusesPercentageZeroAndPositionsOffTheScreen)
{
    test_screen s(4, 3, 20);
    grey_palette(s);
    s.at(1, 1) = 200;
    struct {
        int32_t x, y, pct;
    } rows[] = {{1, 1, 0},   {4, 0, 50} /* x = width */, {0, 3, 50} /* y = height */, {-1, 0, 50},
                {0, -1, 50}, {INT32_MAX, INT32_MIN, 50}};
    for (auto &r : rows)
        EXPECT_EQ(qv_pdrop8(s.word(), r.x, r.y, r.pct), -1) << r.x << "," << r.y << " " << r.pct;
    EXPECT_EQ(drop_state.drop_count, 0);
    EXPECT_EQ(qv_drop8_updat(s.word(), 0, 0, 0), 0);
    for (size_t i = 0; i < s.size(); i++)
        EXPECT_EQ(s.pixels()[i], i == 5 ? 200 : 20) << i; /* (1, 1) is byte 5 */
}

TEST(Blur, QueuesTheNearestIndexWithTheLocksOfThatMoment)
{
    test_screen s(2, 2, 50);
    grey_palette(s);
    s.set_colour(7, 50, 50, 50); /* a lower entry of the same grey */
    struct {
        std::vector<int> locked;
        int want;
    } rows[] = {
        {{}, 7},       /* the lowest entry of the colour, not the pixel's own */
        {{7}, 50},     /* that one locked: the pixel's own */
        {{7, 50}, 49}, /* both locked: 49 and 51 tie, the lower wins */
    };
    for (auto &r : rows) {
        memset(pal_state.pal_lock, 0, 256);
        for (int i : r.locked)
            qv_pallock(i, 1, 0, 0);
        EXPECT_EQ(qv_pdrop8(s.word(), 0, 0, 100), 0);
        memset(pal_state.pal_lock, 1, 256); /* locks changed after queueing change nothing */
        EXPECT_EQ(qv_drop8_updat(s.word(), 0, 0, 0), 0);
        EXPECT_EQ(s.at(0, 0), r.want);
        s.at(0, 0) = 50;
    }
}

TEST(Blur, EveryQueuedPixelSeesTheImageBeforeTheUpdate)
{
    test_screen s(3, 1);
    grey_palette(s);
    paint(s, {{10, 40, 70}});
    EXPECT_EQ(qv_pdrop8(s.word(), 0, 0, 100), 0); /* (10 + 40) / 2 */
    EXPECT_EQ(qv_pdrop8(s.word(), 1, 0, 100), 0); /* (10 + 40 + 70) / 3 with the old 10 */
    EXPECT_EQ(qv_pdrop8(s.word(), 2, 0, 100), 0); /* (40 + 70) / 2 */
    EXPECT_EQ(qv_pdrop8(s.word(), 2, 0, 50), 0);  /* the same pixel again: this one stays */
    EXPECT_EQ(qv_drop8_updat(s.word(), 0, 0, 0), 0);
    EXPECT_EQ(s.at(0, 0), 25);
    EXPECT_EQ(s.at(1, 0), 40);
    EXPECT_EQ(s.at(2, 0), 63); /* 70 - (15 * 50) / 100 */
    EXPECT_EQ(drop_state.drop_count, 0);
    paint(s, {{1, 2, 3}});
    EXPECT_EQ(qv_drop8_updat(s.word(), 0, 0, 0), 0); /* empty queue: nothing written */
    EXPECT_EQ(s.at(0, 0), 1);
    EXPECT_EQ(s.at(2, 0), 3);
}

/* queue_all: every pixel of s queued at 100%, computed against `from`. */
static void expect_all_land(int32_t w, int32_t h, uint32_t seed)
{
    test_screen from(w, h), to(w, h, 0);
    grey_palette(from);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < from.size(); i++)
        from.pixels()[i] = static_cast<uint8_t>(1 + rng() % 255);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            ASSERT_EQ(qv_pdrop8(from.word(), x, y, 100), 0) << w << "x" << h << " (" << x << "," << y << ")";
    EXPECT_EQ(qv_drop8_updat(to.word(), 0, 0, 0), 0);
    size_t wrong = 0;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            wrong += to.at(x, y) != plain_blur(from.pixels(), w, h, from.rec.pal_table, pal_state.pal_lock, x, y, 100);
    EXPECT_EQ(wrong, 0u) << w << "x" << h << ": pixels missing or wrong";
    EXPECT_EQ(drop_state.drop_capacity, drop_base_size) << "the update hands the extra room back";
    EXPECT_TRUE(to.guards_intact());
}

/* Any number of writes queued before an update all land, the 4096th and
 * beyond included. */
TEST(Blur, NoQueuedWriteIsLost)
{
    expect_all_land(63, 65, 1);   /* 4095 */
    expect_all_land(64, 64, 2);   /* 4096 */
    expect_all_land(4097, 1, 3);  /* 4097 */
    expect_all_land(100, 100, 4); /* 10 000 */
    expect_all_land(100, 100, 5); /* and again, from the start-up room */
}

#ifdef QV_FAULT_INJECTION
/* When the queue cannot grow the write is refused, and what was queued
 * before still lands. */
TEST(Blur, RefusesAWriteWhenTheQueueCannotGrow)
{
    test_screen from(64, 65, 100), to(64, 65, 0);
    grey_palette(from);
    for (int32_t k = 0; k < drop_base_size; k++)
        ASSERT_EQ(qv_pdrop8(from.word(), k % 64, k / 64, 100), 0) << k;
    heap_fail_countdown = 0; /* the offsets block cannot grow */
    EXPECT_EQ(qv_pdrop8(from.word(), 0, 64, 100), -1);
    heap_fail_countdown = 1; /* the offsets block grows, the values block cannot */
    EXPECT_EQ(qv_pdrop8(from.word(), 1, 64, 100), -1);
    EXPECT_EQ(drop_state.drop_count, drop_base_size);
    EXPECT_EQ(qv_pdrop8(from.word(), 2, 64, 100), 0);
    heap_fail_countdown = 0; /* handing the room back fails: kept for next time */
    EXPECT_EQ(qv_drop8_updat(to.word(), 0, 0, 0), 0);
    for (int32_t k = 0; k < drop_base_size; k++)
        ASSERT_EQ(to.at(k % 64, k / 64), 100) << k;
    EXPECT_EQ(to.at(0, 64), 0);
    EXPECT_EQ(to.at(1, 64), 0);
    EXPECT_EQ(to.at(2, 64), 100);
    EXPECT_EQ(drop_state.drop_capacity, 2 * drop_base_size);
    EXPECT_EQ(qv_drop8_updat(to.word(), 0, 0, 0), 0);
    EXPECT_EQ(drop_state.drop_capacity, drop_base_size);
}
#endif

/* Offsets queued on a larger screen that the screen given to the update
 * does not reach are skipped. */
TEST(Blur, UpdateWritesOnlyInsideTheScreenItIsGiven)
{
    test_screen big(8, 8, 90);
    grey_palette(big);
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++)
            ASSERT_EQ(qv_pdrop8(big.word(), x, y, 100), 0);
    std::vector<uint8_t> queued(drop_state.drop_values, drop_state.drop_values + 64);
    test_screen small(4, 4, 1);
    EXPECT_EQ(qv_drop8_updat(small.word(), 0, 0, 0), 0);
    for (size_t i = 0; i < small.size(); i++)
        EXPECT_EQ(small.pixels()[i], 90) << i;
    EXPECT_TRUE(small.guards_intact());
    for (auto wh : {std::pair<int32_t, int32_t>{0, 8}, {8, 0}, {-8, -8}}) {
        for (int32_t x = 0; x < 8; x++)
            ASSERT_EQ(qv_pdrop8(big.word(), x, 7, 100), 0);
        test_screen none(wh.first, wh.second);
        EXPECT_EQ(qv_drop8_updat(none.word(), 0, 0, 0), 0);
        EXPECT_TRUE(none.guards_intact()) << wh.first << "x" << wh.second;
    }
}

/* The blur against the plain one, on palettes of many duplicates with
 * random locks and percentages. */
TEST(Blur, MatchesThePlainBlur)
{
    for (uint32_t seed : {11u, 12u, 13u}) {
        std::mt19937 rng(seed);
        for (int round = 0; round < 300; round++) {
            const int32_t w = 1 + rng() % 6, h = 1 + rng() % 6;
            test_screen from(w, h), to(w, h);
            random_table(from.rec.pal_table, rng, 1 + rng() % 40);
            random_locks(pal_state.pal_lock, rng, static_cast<int>(rng() % 100));
            for (size_t i = 0; i < from.size(); i++)
                from.pixels()[i] = static_cast<uint8_t>(rng());
            int32_t p = static_cast<int32_t>(rng() % 601) - 300;
            if (p == 0)
                p = 1;
            for (int32_t y = 0; y < h; y++)
                for (int32_t x = 0; x < w; x++)
                    ASSERT_EQ(qv_pdrop8(from.word(), x, y, p), 0);
            ASSERT_EQ(qv_drop8_updat(to.word(), 0, 0, 0), 0);
            for (int32_t y = 0; y < h; y++)
                for (int32_t x = 0; x < w; x++)
                    ASSERT_EQ(to.at(x, y),
                              plain_blur(from.pixels(), w, h, from.rec.pal_table, pal_state.pal_lock, x, y, p))
                        << "seed " << seed << " round " << round << " " << w << "x" << h << " (" << x << "," << y
                        << ") at " << p << "%";
        }
    }
}
