/* palette_nearest_test.cpp: the nearest unlocked colour of a screen. */
#include <string.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "palette/lock.h"
#include "palette_plain.h"
#include "palette_random.h"

/* A small palette: everything not set is white. */
static void small_palette(test_screen &s)
{
    // Entry 0 is white too, and 0 is also the answer when nothing is found, so a 0 in the cases
    // below does not by itself mean a match.
    for (int i = 0; i < 256; i++)
        s.set_colour(i, 255, 255, 255);
    s.set_colour(3, 100, 100, 100);
    s.set_colour(5, 0, 0, 0);
    s.set_colour(8, 100, 100, 100); /* same colour as 3 */
    s.set_colour(9, 255, 0, 0);
    s.set_colour(20, 110, 100, 100); /* 10 away from 3 on red */
    s.set_colour(21, 90, 100, 100);  /* 10 away from 3 the other way */
    s.set_colour(30, 0, 0, 200);
}

// The search returns the index negated. With 3 and 8 locked, red 97 is 7 from entry 21 and 13 from
// entry 20, so 21 wins; red 100 is 10 from both, and the lower index, 20, wins.
TEST(Nearest, WorkedCases)
{
    struct {
        const char *what;
        std::vector<int> locked;
        // The reach is exclusive here, unlike that of the colour step: red -4095 is 16769025 from
        // black in squared distance, under 2^24, and finds entry 5; red -4096 is exactly 2^24 away
        // and finds nothing.
        int32_t r, g, b;
        int want;
    } rows[] = {
        {"exact match, lower duplicate wins", {}, 100, 100, 100, 3},
        {"exact match locked: its duplicate", {3}, 100, 100, 100, 8},
        {"both locked: nearest other", {3, 8}, 97, 100, 100, 21},
        {"tie at equal distance: lower index", {3, 8}, 100, 100, 100, 20},
        {"unique match", {}, 0, 0, 200, 30},
        {"all locked: index 0", {-1}, 100, 100, 100, 0},
        {"red 5000: nothing within reach", {}, 5000, 0, 0, 0},
        {"just within reach below 0", {}, -4095, 0, 0, 5},
        {"exactly 2^24 away: not taken", {}, -4096, 0, 0, 0},
        {"just within reach above 255", {}, 255 + 4095, 0, 0, 9},
        {"exactly 2^24 above: not taken", {}, 255 + 4096, 0, 0, 0},
        {"huge components", {}, INT32_MAX, INT32_MIN, INT32_MAX, 0},
        {"one huge component", {}, 0, 0, INT32_MIN, 0},
    };
    test_screen s(1, 1);
    small_palette(s);
    for (auto &r : rows) {
        // The rows share one screen and one lock table, so the locks of the previous row have to
        // be cleared first.
        memset(pal_state.pal_lock, 0, 256);
        // A -1 in the list locks the whole table.
        for (int i : r.locked)
            if (i < 0)
                memset(pal_state.pal_lock, 1, 256);
            else
                qv_pallock(i, 1, 0, 0);
        EXPECT_EQ(qv_seek_resid(s.word(), r.r, r.g, r.b), -r.want) << r.what;
    }
}

/* One lock table for every screen, and nothing remembered between calls:
 * a changed colour or lock counts at the very next search. */
TEST(Nearest, LocksHoldOnEveryScreenAndNothingIsCached)
{
    test_screen a(1, 1), b(2, 2);
    small_palette(a);
    small_palette(b);
    EXPECT_EQ(qv_seek_resid(b.word(), 100, 100, 100), -3);
    qv_pallock(3, 1, 0, 0);
    EXPECT_EQ(qv_seek_resid(a.word(), 100, 100, 100), -8);
    EXPECT_EQ(qv_seek_resid(b.word(), 100, 100, 100), -8);
    // Only b gets the colour at entry 1, so b now answers 1 while a, once entry 3 is free again,
    // answers 3.
    b.set_colour(1, 100, 100, 100);
    EXPECT_EQ(qv_seek_resid(b.word(), 100, 100, 100), -1);
    qv_pallock(3, 0, 0, 0);
    EXPECT_EQ(qv_seek_resid(a.word(), 100, 100, 100), -3);
}

TEST(Nearest, FourthByteOfAnEntryIsNotAColour)
{
    test_screen s(1, 1);
    small_palette(s);
    // If the fourth byte were added as one more squared difference from 0, entry 3 would score 111
    // * 111 = 12321 and entry 21 only 100 + 9 * 9 = 181, and the first search would give 21.
    for (int i = 0; i < 256; i++)
        s.rec.pal_table[4 * i + 3] = static_cast<uint8_t>(i * 37);
    EXPECT_EQ(qv_seek_resid(s.word(), 100, 100, 100), -3);
    EXPECT_EQ(qv_seek_resid(s.word(), 0, 0, 0), -5);
}

/* The search against the plain loop: palettes full of duplicate colours,
 * random locks from none to all, components in and far out of 0..255. */
TEST(Nearest, MatchesThePlainSearch)
{
    test_screen s(1, 1);
    for (uint32_t seed : {1u, 2u, 3u, 77u, 2024u}) {
        std::mt19937 rng(seed);
        for (int round = 0; round < 400; round++) {
            random_table(s.rec.pal_table, rng, 1 + rng() % 64);
            // The random percentage stops at 99, so one round in eight passes 100 to lock the
            // whole table, where the answer must be 0.
            random_locks(pal_state.pal_lock, rng, round % 8 == 7 ? 100 : static_cast<int>(rng() % 100));
            for (int q = 0; q < 20; q++) {
                int32_t c[3];
                for (int32_t &v : c) {
                    switch (rng() % 4) {
                    case 0: v = static_cast<int32_t>(rng() % 256); break;
                    // From -4400 to 4599, which spans the farthest edges of the reach, -4096 and
                    // 255 + 4096 = 4351.
                    case 1: v = static_cast<int32_t>(rng() % 9000) - 4400; break;
                    case 2: v = static_cast<int32_t>(rng()); break;
                    default: v = static_cast<int32_t>(rng() % 300) - 20; break;
                    }
                }
                int want = plain_nearest(s.rec.pal_table, pal_state.pal_lock, c[0], c[1], c[2]);
                ASSERT_EQ(qv_seek_resid(s.word(), c[0], c[1], c[2]), -want)
                    << "seed " << seed << " round " << round << " colour " << c[0] << "," << c[1] << "," << c[2];
            }
        }
    }
}
