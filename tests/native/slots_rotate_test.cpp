/* slots_rotate_test.cpp: the radius of the turned square and the rotated
 * draw, against the placement rules and the plain formulas. */
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "fixture.h"
#include "plat_fake.h"
#include "slots_readback.h"
#include "slots_plain.h"

/* keep_image: slot k <- a w x h image of values 1 ... 254 (never 0 nor
 * 255), different from their neighbours, or random when rng is given. */
static void keep_image(int k, int32_t w, int32_t h, std::mt19937 *rng = nullptr)
{
    test_screen s(w, h);
    for (size_t i = 0; i < s.size(); i++)
        s.pixels()[i] = static_cast<uint8_t>(rng ? (*rng)() : 1 + (i * 37) % 254);
    ASSERT_EQ(qv_gkeep8(s.word(), k, 0, 0), 0);
}

static int32_t rotate_at(test_screen &s, int32_t x, int32_t y, int32_t a)
{
    s.rec.pos_x = x;
    s.rec.pos_y = y;
    return qv_grot8(s.word(), a, 0, 0);
}

static int64_t isqrt(int64_t n)
{
    int64_t r = 0;
    while ((r + 1) * (r + 1) <= n)
        r++;
    return r;
}

TEST(RotationRadius, NewtonRootOfHalfSides)
{
    struct {
        int32_t w, h, radius;
    } rows[] = {
        {5, 3, 2},    /* n = 5 */
        {4, 1, 2},    /* n = 4 */
        {20, 1, 10},  /* n = 100 */
        {12, 16, 10}, /* n = 36 + 64 = 100 */
        {4, 4, 3},    /* n = 8 = 3^2 - 1: one above the root */
        {5, 5, 3},    /* the same n: halves round toward zero */
        {16, 8, 9},   /* n = 80 = 9^2 - 1 */
        {17, 9, 9},   /* n = 80 again */
        {24, 24, 17}, /* n = 288 = 17^2 - 1 */
        {36, 12, 19}, /* n = 360 = 19^2 - 1 */
        {64, 16, 33}, /* n = 1088 = 33^2 - 1 */
        {2, 1, 1},    /* n = 1 */
        {3, 3, 1},    /* n = 2 */
        {6, 1, 3},    /* n = 9 */
        {1, 1, 0},    /* n = 0: the iteration would divide by zero */
        {1, 3, 1},
    };
    for (auto &r : rows) {
        keep_image(4, r.w, r.h);
        rot_state.rot_radius = -1;
        EXPECT_EQ(qv_rotset8(4, 7, -8, 0), 0);
        EXPECT_EQ(rot_state.rot_radius, r.radius) << r.w << " x " << r.h;
        EXPECT_EQ(rot_state.rot_slot, 4);
        EXPECT_EQ(rot_state.rot_cx, 7);
        EXPECT_EQ(rot_state.rot_cy, -8);
    }
    EXPECT_EQ(qv_gfree8(4, 4, 0, 0), 0);
    rot_state.rot_radius = -1;
    EXPECT_EQ(qv_rotset8(4, 0, 0, 0), 0); /* an emptied slot, 0 x 0 */
    EXPECT_EQ(rot_state.rot_radius, 0);
}

/* Over many sizes up to the largest: the floor of the root, one more where
 * n + 1 is a square. Only the sizes are read, so they are set directly. */
TEST(RotationRadius, IsTheRootOrOneMoreBelowASquare)
{
    std::vector<std::pair<int32_t, int32_t>> sizes = {{32767, 32767}, {32767, 1}, {1, 32767}};
    for (int32_t w = 1; w <= 90; w++)
        for (int32_t h = 1; h <= 90; h++)
            sizes.push_back({w, h});
    std::mt19937 rng(8);
    for (int i = 0; i < 2000; i++)
        sizes.push_back({1 + static_cast<int32_t>(rng() % 32767), 1 + static_cast<int32_t>(rng() % 32767)});
    int above = 0;
    for (auto wh : sizes) {
        slot_state.slot_table[0].w = static_cast<int16_t>(wh.first);
        slot_state.slot_table[0].h = static_cast<int16_t>(wh.second);
        qv_rotset8(0, 0, 0, 0);
        const int64_t n =
            static_cast<int64_t>(wh.first / 2) * (wh.first / 2) + static_cast<int64_t>(wh.second / 2) * (wh.second / 2);
        const int64_t root = isqrt(n);
        const bool below_square = isqrt(n + 1) * isqrt(n + 1) == n + 1 && n > 0;
        above += below_square;
        ASSERT_EQ(rot_state.rot_radius, root + (below_square ? 1 : 0)) << wh.first << " x " << wh.second << " n " << n;
    }
    EXPECT_GT(above, 10);
    slot_state.slot_table[0].w = slot_state.slot_table[0].h = 0;
}

TEST(RotatedDraw, RefusesAnglesOutsideTheTurn)
{
    keep_image(0, 5, 3);
    qv_rotset8(0, 2, 1, 0);
    test_screen s(10, 10, 0);
    for (int32_t a : {-1, 1024, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(rotate_at(s, 5, 5, a), -3) << a;
        EXPECT_EQ(screen_bytes(s), std::vector<uint8_t>(100, 0)) << a;
    }
    EXPECT_EQ(rotate_at(s, 5, 5, 1023), 0);
    EXPECT_NE(screen_bytes(s), std::vector<uint8_t>(100, 0));
}

/* Angle 0 draws what the straight draw-back draws with the current
 * position moved by minus the centre, transparency included; centres far
 * away need wider than 32-bit products to place the square. */
TEST(RotatedDraw, AngleZeroIsTheStraightDrawAroundTheCentre)
{
    std::mt19937 rng(9);
    struct {
        int32_t w, h, cx, cy, px, py;
    } rows[] = {
        {5, 3, 0, 0, 4, 4},
        {5, 3, 2, 1, 6, 6},
        {7, 9, 6, 8, 10, 10},
        {6, 4, -3, 10, 2, 15},                /* centre outside the slot */
        {9, 7, 1 << 22, 0, (1 << 22) + 3, 5}, /* 1024 * 2^22 leaves 32 bits */
        {9, 7, -(1 << 30), 1 << 29, -(1 << 30) + 4, (1 << 29) + 2},
        {8, 8, 0, 0, -3, -2}, /* partly off the screen */
    };
    for (bool keyed : {false, true}) {
        for (auto &r : rows) {
            keep_image(1, r.w, r.h, &rng);
            qv_gmode8(keyed ? slot_state.slot_table[1].pixels[0] : -1, 0, 0, 0);
            qv_rotset8(1, r.cx, r.cy, 0);
            test_screen turned(20, 20, 0), straight(20, 20, 0);
            EXPECT_EQ(rotate_at(turned, r.px, r.py, 0), 0);
            straight.rec.pos_x = static_cast<int32_t>(static_cast<int64_t>(r.px) - r.cx);
            straight.rec.pos_y = static_cast<int32_t>(static_cast<int64_t>(r.py) - r.cy);
            EXPECT_EQ(qv_grtn8(straight.word(), 1, 0, 0), 0);
            EXPECT_EQ(screen_bytes(turned), screen_bytes(straight))
                << r.w << " x " << r.h << " centre " << r.cx << "," << r.cy << (keyed ? " keyed" : "");
            EXPECT_NE(screen_bytes(turned), std::vector<uint8_t>(400, 0));
        }
    }
}

/* Quarter turns move every slot pixel to its exact place, each exactly
 * once, for any size and centre, near or far. */
TEST(RotatedDraw, QuarterTurnsAreExact)
{
    const int32_t sizes[][2] = {{1, 1}, {2, 3}, {5, 3}, {4, 4}, {7, 2}, {9, 13}, {16, 5}, {1, 11}};
    for (auto &wh : sizes) {
        const int32_t w = wh[0], h = wh[1];
        keep_image(2, w, h);
        const int32_t centres[][2] = {{0, 0},      {w / 2, h / 2},        {w - 1, h - 1},       {-4, 7},
                                      {w + 3, -2}, {1 << 22, -(1 << 23)}, {-(1 << 29), 1 << 29}};
        for (auto &c : centres) {
            const int64_t cx = c[0], cy = c[1];
            for (int a : {0, 256, 512, 768}) {
                /* the current position that brings the image of slot pixel
                 * (0, 0) to (50, 50) */
                int64_t px = 50 + cx, py = 50 + cy;
                if (a == 256)
                    px = 50 - cy, py = 50 + cx;
                else if (a == 512)
                    px = 50 - cx, py = 50 - cy;
                else if (a == 768)
                    px = 50 + cy, py = 50 - cx;
                qv_rotset8(2, c[0], c[1], 0);
                test_screen s(100, 100, 0);
                ASSERT_EQ(rotate_at(s, static_cast<int32_t>(px), static_cast<int32_t>(py), a), 0);
                size_t drawn = 0;
                for (size_t i = 0; i < s.size(); i++)
                    drawn += s.pixels()[i] != 0;
                EXPECT_EQ(drawn, static_cast<size_t>(w) * h)
                    << w << " x " << h << " centre " << cx << "," << cy << " angle " << a;
                for (int32_t sy = 0; sy < h; sy++)
                    for (int32_t sx = 0; sx < w; sx++) {
                        const int64_t ex = sx - cx, ey = sy - cy;
                        int64_t x = px + ex, y = py + ey;
                        if (a == 256)
                            x = px - ey, y = py + ex;
                        else if (a == 512)
                            x = px - ex, y = py - ey;
                        else if (a == 768)
                            x = px + ey, y = py - ex;
                        ASSERT_EQ(s.at(static_cast<int32_t>(x), static_cast<int32_t>(y)),
                                  slot_state.slot_table[2].pixels[pixel_offset(w, h, sx, sy)])
                            << w << " x " << h << " centre " << cx << "," << cy << " angle " << a << " pixel " << sx
                            << "," << sy;
                    }
            }
        }
    }
}

/* The draws that draw nothing, and leave the palette alone. */
TEST(RotatedDraw, DrawsNothingForCompressedEmptyOrDistantSlots)
{
    struct {
        const char *what;
        bool compress, empty_after;
        int32_t px, py, want;
    } rows[] = {
        {"compressed", true, false, 10, 10, -4},
        {"compressed, then emptied", true, true, 10, 10, 0},
        {"emptied after rotset8", false, true, 10, 10, 0},
        {"square wholly left of the screen", false, false, -20, 10, 0},
        {"square wholly below the screen", false, false, 10, 40, 0},
    };
    for (auto &r : rows) {
        fresh_module();
        qv_gmode8(-1, 1, 0, 0);
        test_screen src(8, 8);
        std::mt19937 rng(10);
        fill_random(src, rng);
        ASSERT_EQ(qv_gkeep8(src.word(), 3, 0, 0), 0);
        qv_rotset8(3, 4, 4, 0);
        if (r.compress) {
            ASSERT_EQ(qv_gencode8(3, 0, 0, 0), 0);
        }
        if (r.empty_after) {
            ASSERT_EQ(qv_gfree8(3, 3, 0, 0), 0);
        }
        test_screen s(20, 20, 0xAB);
        const std::vector<uint8_t> table(s.rec.pal_table, s.rec.pal_table + 1024);
        fake_reset();
        EXPECT_EQ(rotate_at(s, r.px, r.py, 100), r.want) << r.what;
        EXPECT_EQ(screen_bytes(s), std::vector<uint8_t>(400, 0xAB)) << r.what;
        EXPECT_TRUE(fake.log.empty());
        EXPECT_EQ(std::vector<uint8_t>(s.rec.pal_table, s.rec.pal_table + 1024), table);
    }
}

/* A slot kept again at a larger size after rotset8 is drawn at its new size
 * but only inside the square of the old radius. */
TEST(RotatedDraw, ALargerSlotIsCutToTheOldSquare)
{
    keep_image(5, 4, 4);
    qv_rotset8(5, 2, 2, 0);
    ASSERT_EQ(rot_state.rot_radius, 3);
    keep_image(5, 12, 12);
    test_screen s(40, 40, 0);
    EXPECT_EQ(rotate_at(s, 20, 20, 0), 0);
    /* slot middle (6, 6) lands at (24, 24); the square is 21 ... 27 */
    for (int32_t y = 0; y < 40; y++)
        for (int32_t x = 0; x < 40; x++) {
            const bool inside = x >= 21 && x <= 27 && y >= 21 && y <= 27;
            const uint8_t want = inside ? slot_state.slot_table[5].pixels[pixel_offset(12, 12, x - 18, y - 18)] : 0;
            ASSERT_EQ(s.at(x, y), want) << x << "," << y;
        }
}

/* turned_against_plain: slot 7, w x h, turned by a about (cx, cy) as set,
 * its middle placed anywhere from just off one side of a sw x sh screen of
 * random pixels to just off the other, against the plain form; adds the
 * pixels the plain form wrote to written. */
static void turned_against_plain(std::mt19937 &rng, int32_t a, int32_t w, int32_t h, int32_t sw, int32_t sh, int32_t cx,
                                 int32_t cy, bool keyed, uint8_t key, int64_t &written)
{
    const int64_t dx = w / 2 - static_cast<int64_t>(cx), dy = h / 2 - static_cast<int64_t>(cy);
    const int64_t ox = (dx * rot_state.cos_table[a] - dy * rot_state.sin_table[a]) >> 10;
    const int64_t oy = (dx * rot_state.sin_table[a] + dy * rot_state.cos_table[a]) >> 10;
    const int64_t r = rot_state.rot_radius;
    const int64_t mx = -r + static_cast<int64_t>(rng() % (sw + 2 * r + 1));
    const int64_t my = -r + static_cast<int64_t>(rng() % (sh + 2 * r + 1));
    const int64_t px = mx - ox, py = my - oy;
    if (px != static_cast<int32_t>(px) || py != static_cast<int32_t>(py))
        return;
    test_screen got(sw, sh), want(sw, sh);
    fill_random(got, rng);
    memcpy(want.pixels(), got.pixels(), got.size());
    want.rec.pos_x = static_cast<int32_t>(px);
    want.rec.pos_y = static_cast<int32_t>(py);
    written += plain_rotate(want.rec, slot_bytes(7, static_cast<size_t>(w) * h), w, h, cx, cy, rot_state.rot_radius, a,
                            keyed, key);
    ASSERT_EQ(rotate_at(got, static_cast<int32_t>(px), static_cast<int32_t>(py), a), 0);
    ASSERT_EQ(screen_bytes(got), screen_bytes(want))
        << "angle " << a << " slot " << w << " x " << h << " centre " << cx << "," << cy << " at " << px << "," << py
        << " radius " << rot_state.rot_radius << (keyed ? " keyed" : "");
    ASSERT_TRUE(got.guards_intact());
}

/* Every angle, against the formulas worked pixel by pixel in 64 bits:
 * odd and even sizes, centres inside, outside and far outside the slot,
 * transparency on and off, squares partly off the screen, and slots
 * resized after rotset8. */
TEST(RotatedDraw, MatchesThePlainFormulasAtEveryAngle)
{
    std::mt19937 rng(1024);
    int64_t written = 0, rounds = 0;
    for (int32_t a = 0; a < 1024; a++) {
        for (int rep = 0; rep < 3; rep++, rounds++) {
            const int32_t w = 1 + 2 * (rng() % 21) + (rep == 2 ? rng() % 2 : 0);
            const int32_t h = 1 + 2 * (rng() % 21) + (rep == 2 ? rng() % 2 : 0);
            const int32_t sw = 8 + rng() % 57, sh = 8 + rng() % 57;
            std::mt19937 content(static_cast<uint32_t>(rounds));
            if (rng() % 4 == 0) { /* rotset8 sees another size first */
                keep_image(7, 1 + rng() % 30, 1 + rng() % 30, &content);
            } else {
                keep_image(7, w, h, &content);
            }
            int32_t cx, cy;
            switch (rng() % 3) {
            case 0: cx = rng() % w, cy = rng() % h; break; /* inside */
            case 1: cx = static_cast<int32_t>(rng() % 120) - 40, cy = static_cast<int32_t>(rng() % 120) - 40; break;
            default: /* far */
                cx = static_cast<int32_t>(rng() % (1u << 31)) - (1 << 30);
                cy = static_cast<int32_t>(rng() % (1u << 31)) - (1 << 30);
                break;
            }
            qv_rotset8(7, cx, cy, 0);
            keep_image(7, w, h, &content);
            const bool keyed = rng() % 2;
            const uint8_t key = slot_state.slot_table[7].pixels[rng() % (w * h)];
            qv_gmode8(keyed ? key : -1, 0, 0, 0);
            turned_against_plain(rng, a, w, h, sw, sh, cx, cy, keyed, key, written);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_GT(written, rounds * 50); /* the rounds draw, they do not only clip */
}

/* The row walks run in 32 bits while every row's first sample lies within
 * 2^30 / 1024 slot pixels of the slot, and in 64 bits past that, where no
 * sample lands in the slot. Centres at every scale, half of them 2^24 or
 * more away, where the tables' rounding carries the samples that far off
 * the square, put draws on both sides of that line; slots up to 300 wide
 * give long runs and their ends, angles at and beside the eighth turns
 * runs that barely slope, and the middle placed anywhere from just off one
 * edge to just off the other cuts the square at every edge. */
TEST(RotatedDraw, MatchesThePlainFormulasAtEveryScaleOfCentre)
{
    std::mt19937 rng(3030);
    int64_t written = 0;
    const int rounds = 1500;
    for (int round = 0; round < rounds; round++) {
        const int32_t a = round % 3 == 0 ? static_cast<int32_t>(rng() % 1024)
                                         : static_cast<int32_t>((128 * (rng() % 8) + 1024 + rng() % 7 - 3) % 1024);
        const int32_t w = 1 + rng() % 300, h = 1 + rng() % (round % 4 == 0 ? 300 : 40);
        const int32_t sw = 8 + rng() % 193, sh = 8 + rng() % 193;
        std::mt19937 content(static_cast<uint32_t>(round));
        keep_image(7, w, h, &content);
        /* a magnitude of 2^k ... 2^(k+1), either sign, k from 0 to 30 and
         * half the time from 24 up, where the walks pass 2^30 */
        auto at_scale = [&rng]() {
            const int64_t m = int64_t{1} << (rng() % 2 ? rng() % 31 : 24 + rng() % 7);
            const int64_t v = std::min<int64_t>(m + rng() % m, INT32_MAX);
            return static_cast<int32_t>(rng() % 2 ? v : -v);
        };
        const int32_t cx = round % 5 == 0 ? static_cast<int32_t>(rng() % w) : at_scale();
        const int32_t cy = round % 5 == 1 ? static_cast<int32_t>(rng() % h) : at_scale();
        qv_rotset8(7, cx, cy, 0);
        const bool keyed = rng() % 2;
        const uint8_t key = slot_state.slot_table[7].pixels[rng() % (w * h)];
        qv_gmode8(keyed ? key : -1, 0, 0, 0);
        turned_against_plain(rng, a, w, h, sw, sh, cx, cy, keyed, key, written);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(written, rounds * 80); /* the rounds draw, they do not only clip */
}
