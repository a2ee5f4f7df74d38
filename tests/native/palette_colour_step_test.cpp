/* palette_colour_step_test.cpp: a pixel stepped towards a target colour. */
#include <string.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "palette/lock.h"
#include "palette_plain.h"
#include "palette_random.h"

/* Greys 10 ... 13 with 13 twice, a light grey, and green everywhere else. */
static void step_palette(test_screen &s)
{
    // Green is 60225 in squared distance from (10, 10, 10), so the small steps below land on a
    // grey. Entry 5 stays green, between the two entries that hold 13.
    for (int i = 0; i < 256; i++)
        s.set_colour(i, 0, 255, 0);
    s.set_colour(1, 10, 10, 10);
    s.set_colour(2, 11, 11, 11);
    s.set_colour(3, 12, 12, 12);
    s.set_colour(4, 13, 13, 13);
    s.set_colour(6, 13, 13, 13);
    s.set_colour(7, 200, 200, 200);
}

// Each row stores a percentage, steps the pixel at (1, 1) and expects a palette index, not a
// colour. 50% from 10 towards 13 adds 3 * 50 / 100 = 1 and gives 11, entry 2; from 13 towards 10
// it adds -1 and gives 12, entry 3, where rounding down would give 11.
TEST(ColourStep, WorkedCases)
{
    struct {
        const char *what;
        int pixel;
        // A target counts by its low byte: 260 and -252 both mean entry 4, 259 means entry 3.
        int32_t target, pct;
        // The rows that lock entry 3 expect 3 although the unlocked 11 and 13 are one unit per
        // channel from the stepped 12, so being in reach is not enough to displace the target.
        std::vector<int> locked;
        int want;
    } rows[] = {
        {"50%: 10 towards 13 is 11", 1, 4, 50, {}, 2},
        {"50%: 13 towards 10 is 12, truncated toward zero", 4, 1, 50, {}, 3},
        {"0%: still moves, to the nearest other entry", 1, 4, 0, {}, 2},
        {"100%: the highest entry of the target colour", 1, 4, 100, {}, 6},
        {"100%: that entry locked, the target", 1, 4, 100, {6}, 4},
        {"on the target: moves to a higher duplicate", 4, 4, 50, {}, 6},
        {"on the target: moves to a lower duplicate", 6, 6, 50, {}, 4},
        {"on the target, no duplicate: stays", 3, 3, 50, {}, 3},
        {"locked target written when nothing qualifies", 7, 3, 100, {3}, 3},
        {"250%: overshoots, 10 past 11 to 12", 1, 2, 250, {}, 3},
        {"-20%: moves away from the target", 2, 7, -20, {}, 1},
        {"huge percentage: nothing in reach, the target", 1, 4, INT32_MAX, {}, 4},
        {"huge negative percentage: the target", 1, 4, INT32_MIN, {}, 4},
        {"huge percentage on the target: its duplicate", 4, 4, INT32_MAX, {}, 6},
        {"target 260 is entry 4", 1, 260, 100, {}, 6},
        {"target -252 is entry 4", 1, -252, 100, {}, 6},
        {"target 259 locked, nothing qualifies: 3 written", 7, 259, 100, {3}, 3},
    };
    for (auto &r : rows) {
        // Locks must not outlive their row: one row locks entry 6 and the next expects the pixel
        // to land there.
        fresh_module();
        test_screen s(3, 2, 7);
        step_palette(s);
        for (int i : r.locked)
            qv_pallock(i, 1, 0, 0);
        s.at(1, 1) = static_cast<uint8_t>(r.pixel);
        EXPECT_EQ(qv_clrdgr(r.pct, 0, 0, 0), 0) << r.what;
        EXPECT_EQ(qv_cpset8(s.word(), 1, 1, r.target), 0) << r.what;
        EXPECT_EQ(s.at(1, 1), r.want) << r.what;
        EXPECT_EQ(s.at(0, 1), 7) << r.what;
        EXPECT_TRUE(s.guards_intact()) << r.what;
    }
}

/* The pixel's own entry is left out for the call only: its lock byte,
 * whatever it held, is there again afterwards. */
TEST(ColourStep, OwnEntryLockIsPutBack)
{
    for (int32_t lock : {0, 1, 5, 255}) {
        fresh_module();
        test_screen s(2, 2);
        step_palette(s);
        qv_pallock(4, lock, 0, 0);
        s.at(0, 0) = 4;
        qv_clrdgr(100, 0, 0, 0);
        EXPECT_EQ(qv_cpset8(s.word(), 0, 0, 4), 0);
        EXPECT_EQ(s.at(0, 0), 6) << "lock " << lock;
        // The lock is read as a signed byte and negated: 5 comes back as -5, 255 as 1.
        EXPECT_EQ(qv_getpallock(4, 0, 0, 0), -static_cast<int8_t>(lock)) << "lock " << lock;
        for (int i = 0; i < 256; i++)
            ASSERT_EQ(pal_state.pal_lock[i], i == 4 ? static_cast<uint8_t>(lock) : 0) << i;
    }
}

TEST(ColourStep, OffTheScreenChangesNothing)
{
    test_screen s(4, 3, 1);
    step_palette(s);
    // At 100% a pixel that was stepped after all would become 6, so it could not pass the check
    // for 1 below.
    qv_clrdgr(100, 0, 0, 0);
    struct {
        int32_t x, y;
    } rows[] = {{4, 0} /* x = width */, {0, 3} /* y = height */, {-1, 0}, {0, -1}, {INT32_MIN, INT32_MAX}};
    for (auto &r : rows)
        EXPECT_EQ(qv_cpset8(s.word(), r.x, r.y, 4), -1) << r.x << "," << r.y;
    for (size_t i = 0; i < s.size(); i++)
        EXPECT_EQ(s.pixels()[i], 1) << i;
    // Rows are stored bottom up, so (4, 0) would be offset 2 * 4 + 4 = 12, just past the 12
    // pixels, and (0, 3) would be -4; the loop above cannot see such writes.
    EXPECT_TRUE(s.guards_intact());
}

TEST(ColourStep, PercentageStaysUntilChanged)
{
    EXPECT_EQ(pal_state.blend_pct, 0);
    EXPECT_EQ(qv_clrdgr(-20, static_cast<qv_word>(0xDEADBEEF), 1, 2), 0);
    EXPECT_EQ(pal_state.blend_pct, -20);
    test_screen s(1, 1, 1);
    step_palette(s);
    // A step reads the percentage and must leave it in place for the next one.
    qv_cpset8(s.word(), 0, 0, 4);
    EXPECT_EQ(pal_state.blend_pct, -20);
}

/* The step against the plain one, on palettes of many duplicates with
 * random locks and percentages from far below 0 to far above 100. */
TEST(ColourStep, MatchesThePlainStep)
{
    test_screen s(1, 1);
    uint8_t locks[256];
    for (uint32_t seed : {5u, 6u, 99u}) {
        std::mt19937 rng(seed);
        for (int round = 0; round < 3000; round++) {
            random_table(s.rec.pal_table, rng, 1 + rng() % 32);
            random_locks(locks, rng, static_cast<int>(rng() % 100));
            // The test keeps its own copy of the locks, so the plain step gets them as they were
            // before the call and the last check shows that the call restored them.
            memcpy(pal_state.pal_lock, locks, 256);
            const int c = rng() % 256, t = rng() % 256;
            // One round in ten draws from -1048576 to 1048575, which can push the colour out of
            // reach; the others draw from -300 to 300.
            const int32_t p = round % 10 == 0 ? static_cast<int32_t>(rng() % (1 << 21)) - (1 << 20)
                                              : static_cast<int32_t>(rng() % 601) - 300;
            s.at(0, 0) = static_cast<uint8_t>(c);
            qv_clrdgr(p, 0, 0, 0);
            ASSERT_EQ(qv_cpset8(s.word(), 0, 0, t), 0);
            ASSERT_EQ(s.at(0, 0), plain_colour_step(s.rec.pal_table, locks, c, t, p))
                << "seed " << seed << " round " << round << " pixel " << c << " target " << t << " pct " << p;
            ASSERT_EQ(memcmp(pal_state.pal_lock, locks, 256), 0);
        }
    }
}

/* The step's reach is inclusive: a stepped colour exactly 2^24 from the
 * other entries still takes one (the highest of the tie), one unit farther
 * takes the target. Red steps from 100 towards 200 by p %: 100 + p. */
TEST(ColourStep, ReachIsTwoToTheTwentyFourInclusive)
{
    // At -4196% red becomes 100 - 4196 = -4096, exactly 2^24 in squared distance from the entries
    // at red 0, and 255 wins their tie; at -4197% it is 4097 away and target 2 is written.
    struct {
        int32_t pct;
        int want;
    } rows[] = {{-4196, 255}, {-4197, 2}};
    for (auto &r : rows) {
        fresh_module();
        test_screen s(1, 1, 1);
        s.set_colour(1, 100, 0, 0);
        s.set_colour(2, 200, 0, 0);
        qv_clrdgr(r.pct, 0, 0, 0);
        EXPECT_EQ(qv_cpset8(s.word(), 0, 0, 2), 0);
        EXPECT_EQ(s.at(0, 0), r.want) << r.pct << "%";
    }
}
