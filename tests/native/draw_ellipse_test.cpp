/* draw_ellipse_test.cpp: ellipse outlines: pixel lists, the XOR rule of the
 * axis ends and the centre row, refused boxes, and the skipping walk against
 * the plain step-by-step one. */
#include <algorithm>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "draw_compare.h"
#include "draw_plain.h"
#include "fixture.h"

/* rows_of: each row's changed columns, "y: x x x", one line per row. */
static std::string rows_of(test_screen &s, uint8_t base)
{
    std::ostringstream m;
    for (int32_t y = 0; y < s.rec.height; y++) {
        std::ostringstream r;
        for (int32_t x = 0; x < s.rec.width; x++)
            if (s.at(x, y) != base)
                r << " " << x;
        if (!r.str().empty())
            m << y << ":" << r.str() << "\n";
    }
    return m.str();
}

static std::string span(int32_t a, int32_t b)
{
    std::ostringstream m;
    for (int32_t x = a; x <= b; x++)
        m << " " << x;
    return m.str();
}

TEST(Ellipse, PixelListsOfSmallBoxes)
{
    std::string circle;
    const char *circle_rows[] = {" 6 7 8 9 10 11 12 13 14", " 5 15", " 3 4 16 17", " 2 18", " 2 18", " 1 19"};
    for (int y = 0; y <= 20; y++) {
        const int k = y <= 10 ? y : 20 - y;
        circle += std::to_string(y) + ":" + (k < 6 ? circle_rows[k] : " 0 20") + "\n";
    }
    std::string tall;
    tall += "0: 1\n";
    for (int y = 1; y <= 39; y++)
        tall += std::to_string(y) + ": 0 2\n";
    tall += "40: 1\n";
    struct {
        int32_t px, py, x, y;
        std::string want;
    } rows[] = {
        {10, 10, 20, 16,
         "10:" + span(12, 18) + "\n11: 11 19\n12: 10 20\n13: 10 20\n14: 10 20\n15: 11 19\n16:" + span(12, 18) + "\n"},
        {20, 16, 10, 10,
         "10:" + span(12, 18) + "\n11: 11 19\n12: 10 20\n13: 10 20\n14: 10 20\n15: 11 19\n16:" + span(12, 18) + "\n"},
        {0, 0, 20, 20, circle},                        /* radius 10 */
        {0, 0, 21, 21, circle},                        /* odd sides: the last column and row stay out */
        {0, 0, 2, 40, tall},                           /* rx = 1: one step of two runs */
        {10, 10, 20, 10, "10:" + span(10, 20) + "\n"}, /* ry = 0: a flat ellipse is a row */
        {10, 10, 20, 11, "10:" + span(10, 20) + "\n"},
        {-30, -30, -10, -10, ""}, /* wholly off the screen */
        /* the radius-10 circle centred on (0, 0): its lower right quarter */
        {-10, -10, 10, 10, "0: 10\n1: 10\n2: 10\n3: 10\n4: 10\n5: 9\n6: 8\n7: 8\n8: 6 7\n9: 5\n10: 0 1 2 3 4\n"},
    };
    for (auto &r : rows) {
        test_screen s(48, 48, 0);
        s.rec.pos_x = r.px;
        s.rec.pos_y = r.py;
        EXPECT_EQ(qv_circle8(s.word(), r.x, r.y, 5), 0);
        EXPECT_EQ(rows_of(s, 0), r.want) << r.px << "," << r.py << " to " << r.x << "," << r.y;
        EXPECT_TRUE(s.guards_intact());
    }
}

TEST(Ellipse, XorLeavesTheAxisEndsStoredAndTheCentreRowTwice)
{
    test_screen s(32, 24, 15);
    s.rec.pos_x = 10;
    s.rec.pos_y = 10;
    EXPECT_EQ(qv_circle8(s.word(), 20, 16, -1), 0);
    int inverted = 0, stored = 0, other = 0;
    for (int32_t y = 0; y < 24; y++)
        for (int32_t x = 0; x < 32; x++) {
            inverted += s.at(x, y) == 240;
            stored += s.at(x, y) == 255;
            other += s.at(x, y) != 240 && s.at(x, y) != 255 && s.at(x, y) != 15;
        }
    EXPECT_EQ(inverted, 20);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(s.at(15, 10), 255);
    EXPECT_EQ(s.at(15, 16), 255);
    EXPECT_EQ(s.at(10, 13), 15); /* centre row: XORed twice */
    EXPECT_EQ(s.at(20, 13), 15);

    test_screen flat(32, 24, 15);
    flat.rec.pos_x = 10;
    flat.rec.pos_y = 10;
    qv_circle8(flat.word(), 20, 10, -3);
    EXPECT_EQ(rows_of(flat, 15), "10: 15\n") << "only the stored centre of a flat XOR ellipse changes";
    EXPECT_EQ(flat.at(15, 10), 253);
}

TEST(Ellipse, RefusesNarrowAndOversizedBoxes)
{
    const int32_t big = 1 << 21; /* a circle of this radius has rx^3 = 2^63 */
    struct {
        int32_t px, py, x, y;
        int32_t result;
    } rows[] = {
        {5, 5, 5, 30, -3}, /* zero width */
        {5, 5, 6, 30, -3}, /* one apart: rx = 0 */
        {6, 30, 5, 5, -3},
        {5, 5, 7, 5, 0},                                         /* rx = 1, ry = 0 */
        {8 - big, 8 - big, 8 + big, 8 + big, -3},                /* rx*rx*ry = 2^63 */
        {8 - big + 1, 8 - big + 1, 8 + big - 1, 8 + big - 1, 0}, /* just below */
        {INT32_MIN, 0, INT32_MAX, 6, -3},                        /* rx = 2^31 - 1, ry = 3 */
        {INT32_MIN, 0, INT32_MAX, 4, 0},                         /* ry = 2 still fits */
        {7, INT32_MIN, 9, INT32_MAX, 0},                         /* rx = 1, ry = 2^31 - 1 */
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, -3},
    };
    for (auto &r : rows) {
        test_screen s(16, 16, 0);
        s.rec.pos_x = r.px;
        s.rec.pos_y = r.py;
        EXPECT_EQ(qv_circle8(s.word(), r.x, r.y, 5), r.result) << r.px << "," << r.py << " to " << r.x << "," << r.y;
        if (r.result != 0) {
            EXPECT_EQ(rows_of(s, 0), "") << "a refused box draws nothing";
        }
    }
}

TEST(Ellipse, TallestBoxIsTwoColumnRuns)
{
    /* rx = 1, ry = 2^31 - 1: the one step runs from the centre row (-1) to
     * the far ends on columns 7 and 9; column 8 has only the axis ends,
     * both off the screen. */
    for (int32_t colour : {5, -1}) {
        test_screen s(16, 16, 0);
        s.rec.pos_x = 7;
        s.rec.pos_y = INT32_MIN;
        EXPECT_EQ(qv_circle8(s.word(), 9, INT32_MAX, colour), 0);
        std::string want;
        for (int y = 0; y < 16; y++)
            want += std::to_string(y) + ": 7 9\n";
        EXPECT_EQ(rows_of(s, 0), want) << "colour " << colour;
    }
}

/* same_as_plain: the command and the plain walk from (px, py) to (x, y) on
 * two screens of the same pixels: the same result and the same pixels. */
static void same_as_plain(test_screen &got, test_screen &want, int32_t px, int32_t py, int32_t x, int32_t y,
                          int32_t colour, int round)
{
    got.rec.pos_x = want.rec.pos_x = px;
    got.rec.pos_y = want.rec.pos_y = py;
    const int32_t rg = qv_circle8(got.word(), x, y, colour), rw = plain_ellipse(&want.rec, x, y, colour);
    ASSERT_EQ(rg, rw) << "round " << round;
    ASSERT_EQ(first_difference(got, want), "")
        << "round " << round << ": " << got.rec.width << "x" << got.rec.height << " " << px << "," << py << " to " << x
        << "," << y << " colour " << colour;
    ASSERT_TRUE(got.guards_intact());
}

TEST(Ellipse, SkippingWalkMatchesThePlainWalk)
{
    lcg g(2303);
    for (int round = 0; round < 1500; round++) {
        const int32_t w = (int32_t)g.in(0, 30) * 2 + 1, h = (int32_t)g.in(0, 30) * 2 + 1;
        const int32_t reach = round % 3 == 0 ? 3000 : 120;
        test_screen got(w, h), want(w, h);
        same_noise(g, got, want);
        const int32_t px = (int32_t)g.in(-reach, reach), py = (int32_t)g.in(-reach, reach);
        const int32_t x = (int32_t)g.in(-reach, reach), y = (int32_t)g.in(-reach, reach);
        const int32_t colour = g.next() % 2 ? -(int32_t)g.in(1, 300) : (int32_t)g.in(0, 300);
        ASSERT_NO_FATAL_FAILURE(same_as_plain(got, want, px, py, x, y, colour, round));
    }
}

/* Boxes wholly on the screen (drawn without clipping), and boxes whose
 * products rx*rx*ry and rx*ry*ry come just under 2^32 (the largest
 * quotients of the 32-bit walk), against the plain walk. */
TEST(Ellipse, WholeBoxesAndTheLargest32BitBoxesMatchThePlainWalk)
{
    lcg g(4711);
    for (int round = 0; round < 400; round++) {
        const bool whole = round % 2 == 0;
        int32_t w, h, px, py, x, y;
        if (whole) {
            w = (int32_t)g.in(3, 300);
            h = (int32_t)g.in(1, 200);
            px = (int32_t)g.in(0, w - 1);
            x = (int32_t)g.in(0, w - 1);
            py = (int32_t)g.in(0, h - 1);
            y = (int32_t)g.in(0, h - 1);
        } else {
            w = (int32_t)g.in(1, 40);
            h = (int32_t)g.in(1, 40);
            const uint64_t limit = (1ull << 32) - 1;
            const int64_t rx = g.in(2, 1600);
            int64_t ry = (int64_t)(limit / (uint64_t)(rx * rx));
            while (rx * ry * ry > (int64_t)limit)
                ry--;
            ry -= g.in(0, ry / 8);
            /* the screen somewhere on the outline's rows and columns */
            const int64_t cx = g.in(-rx, rx + w), cy = g.in(-ry, ry + h);
            px = (int32_t)(cx - rx);
            py = (int32_t)(cy - ry);
            x = (int32_t)(cx + rx + g.in(0, 1));
            y = (int32_t)(cy + ry + g.in(0, 1));
        }
        test_screen got(w, h), want(w, h);
        same_noise(g, got, want);
        const int32_t colour = g.next() % 2 ? -(int32_t)g.in(1, 300) : (int32_t)g.in(0, 300);
        ASSERT_NO_FATAL_FAILURE(same_as_plain(got, want, px, py, x, y, colour, round));
    }
}

/* Boxes far larger than the screen, in 64-bit products, with the screen at
 * one end of the horizontal axis: there the plain walk needs only its first
 * steps, since step k reaches columns k from the box's sides. */
TEST(Ellipse, HugeBoxesMatchThePlainWalkAtTheAxisEnds)
{
    lcg g(98765);
    int drawn = 0;
    for (int round = 0; round < 1000; round++) {
        const int32_t w = (int32_t)g.in(0, 30) * 2 + 1, h = (int32_t)g.in(0, 30) * 2 + 1;
        const int64_t rx = g.in(1000, round % 2 ? (1 << 21) - 1 : 1 << 30);
        const int64_t ry_limit = std::min<int64_t>(1 << 16, INT64_MAX / rx / rx);
        const int64_t ry = g.in(0, ry_limit);
        const int64_t end = g.in(-10, w + 10), cy = g.in(-h, 2 * h);
        const bool left_end = g.next() % 2;
        const int64_t cx = left_end ? end + rx : end - rx;
        const int64_t l = cx - rx, t = cy - ry;
        const int32_t colour = g.next() % 2 ? -(int32_t)g.in(1, 300) : (int32_t)g.in(0, 300);
        test_screen got(w, h), want(w, h);
        same_noise(g, got, want);
        const bool from_corner = g.next() % 2;
        const int32_t px = (int32_t)(from_corner ? l : l + 2 * rx), py = (int32_t)(from_corner ? t : t + 2 * ry);
        const int32_t x = (int32_t)(from_corner ? l + 2 * rx : l), y = (int32_t)(from_corner ? t + 2 * ry : t);
        got.rec.pos_x = want.rec.pos_x = px;
        got.rec.pos_y = want.rec.pos_y = py;
        ASSERT_EQ(qv_circle8(got.word(), x, y, colour), 0) << "round " << round << " rx " << rx << " ry " << ry;
        std::vector<uint8_t> before(want.pixels(), want.pixels() + want.size());
        plain_ellipse(&want.rec, x, y, colour, w + 12);
        drawn += before != std::vector<uint8_t>(want.pixels(), want.pixels() + want.size());
        ASSERT_EQ(first_difference(got, want), "")
            << "round " << round << ": " << w << "x" << h << " rx " << rx << " ry " << ry << " centre " << cx << ","
            << cy << " colour " << colour;
        ASSERT_TRUE(got.guards_intact());
    }
    EXPECT_GT(drawn, 300) << "most boxes must reach the screen";
}

/* Every box of radii up to 40 wholly on the screen, in both modes, placed
 * anywhere from touching the screen's corner to touching its far sides. */
TEST(Ellipse, EverySmallBoxOnTheScreenMatchesThePlainWalk)
{
    lcg g(31337);
    int round = 0;
    for (int32_t rx = 1; rx <= 40; rx++)
        for (int32_t ry = 0; ry <= 40; ry++, round++) {
            const int32_t w = 2 * rx + 1 + (int32_t)g.in(0, 3), h = 2 * ry + 1 + (int32_t)g.in(0, 3);
            test_screen got(w, h), want(w, h);
            same_noise(g, got, want);
            const int32_t left = (int32_t)g.in(0, w - 2 * rx - 1), top = (int32_t)g.in(0, h - 2 * ry - 1);
            const int32_t colour = round % 2 ? -(int32_t)g.in(1, 300) : (int32_t)g.in(0, 300);
            ASSERT_NO_FATAL_FAILURE(same_as_plain(got, want, left, top, left + 2 * rx, top + 2 * ry, colour, round));
        }
}

/* Boxes on the screen whose products rx*rx*ry or rx*ry*ry pass 2^31, which
 * the walk carries in 64 bits, and ones just below. */
TEST(Ellipse, LargeBoxesOnTheScreenMatchThePlainWalk)
{
    lcg g(8086);
    for (int round = 0; round < 6; round++) {
        const int64_t rx = g.in(1000, 1400);
        const int64_t ry = (int64_t)((1ull << 31) / (uint64_t)(rx * rx)) + g.in(-3, 3);
        const int32_t w = (int32_t)(2 * rx + 1 + g.in(0, 2)), h = (int32_t)(2 * ry + 1 + g.in(0, 2));
        test_screen got(round % 2 ? w : h, round % 2 ? h : w), want(round % 2 ? w : h, round % 2 ? h : w);
        same_noise(g, got, want);
        const int32_t colour = round % 3 ? -(int32_t)g.in(1, 300) : (int32_t)g.in(0, 300);
        const int32_t bw = (int32_t)(round % 2 ? 2 * rx : 2 * ry), bh = (int32_t)(round % 2 ? 2 * ry : 2 * rx);
        ASSERT_NO_FATAL_FAILURE(same_as_plain(got, want, 0, 0, bw, bh, colour, round));
    }
}

/* Wide ellipses with the screen over the top or bottom of the outline, near
 * the vertical axis, where long flat runs of steps are drawn as row spans;
 * the screen's edges cut them anywhere. */
TEST(Ellipse, FlatTopsOfWideBoxesMatchThePlainWalk)
{
    lcg g(5151);
    int drawn = 0;
    for (int round = 0; round < 40; round++) {
        const int32_t w = (int32_t)g.in(1, 300), h = (int32_t)g.in(1, 40);
        const int64_t rx = g.in(1000, round % 4 == 0 ? 200000 : 20000), ry = g.in(0, 3000);
        const int64_t cx = g.in(-w, 2 * w), cy = round % 2 ? g.in(ry - 1, ry + h - 1) : g.in(-ry, -ry + h);
        test_screen got(w, h), want(w, h);
        same_noise(g, got, want);
        const int32_t colour = g.next() % 2 ? -(int32_t)g.in(1, 300) : (int32_t)g.in(0, 300);
        std::vector<uint8_t> before(want.pixels(), want.pixels() + want.size());
        ASSERT_NO_FATAL_FAILURE(same_as_plain(got, want, (int32_t)(cx - rx), (int32_t)(cy - ry), (int32_t)(cx + rx),
                                              (int32_t)(cy + ry), colour, round));
        drawn += before != std::vector<uint8_t>(want.pixels(), want.pixels() + want.size());
    }
    EXPECT_GT(drawn, 30) << "most outlines must cross the screen";
}

/* Boxes with centres or ends from 10^6 to 2^21 pixels off the screen whose
 * outlines cross it at any slope: the level and steep parts, the long rise
 * at an axis end, and cuts at each edge, in both modes. */
TEST(Ellipse, FarBoxesCrossingTheScreenMatchThePlainWalk)
{
    lcg g(60221);
    /* the top of a circle below the screen, the left end of one to its
     * right, a flat one across it, a circle through its middle */
    const int32_t m = 1000000, diag = 1413770;
    const int32_t boxes[][4] = {
        {320 - m, 240, 320 + m, 240 + 2 * m},
        {100, 240 - m, 100 + 2 * m, 240 + m},
        {320 - m, 100, 320 + m, 104},
        {m - diag, m - diag, m + diag, m + diag},
    };
    for (const auto &b : boxes)
        for (int32_t colour : {7, -7}) {
            test_screen got(640, 480), want(640, 480);
            same_noise(g, got, want);
            ASSERT_NO_FATAL_FAILURE(same_as_plain(got, want, b[0], b[1], b[2], b[3], colour, -1));
        }
    int drawn = 0;
    for (int round = 0; round < 64; round++) {
        /* radii of millions, and ones just past the 32-bit products, where
         * a slip in the walk's sums shows sooner, on larger screens */
        const bool huge = round < 16;
        const int32_t w = (int32_t)g.in(1, huge ? 90 : 400), h = (int32_t)g.in(1, huge ? 70 : 300);
        int64_t rx = huge ? g.in(1000000, 1 << 21) : g.in(1700, 30000);
        int64_t ry = huge ? g.in(1000000, 1 << 21) : g.in(1700, 30000);
        if (round % 4 == 1)
            ry = g.in(0, 40); /* level, one or two rows a column */
        while (rx * rx * ry >= INT64_MAX / 2 || rx * ry * ry >= INT64_MAX / 2)
            rx -= rx / 8, ry -= ry / 8;
        /* a point of the outline at a random angle, put on the screen */
        const int64_t t = g.in(0, 1000);
        const int64_t ox = rx * t / 1000, l = (rx * ry - ox * ox * ry / rx) * ry / rx;
        int64_t oy = (int64_t)std::sqrt((double)l);
        while (oy * oy > l)
            oy--;
        while ((oy + 1) * (oy + 1) <= l)
            oy++;
        const int64_t qx = g.next() % 2 ? 1 : -1, qy = g.next() % 2 ? 1 : -1;
        const int64_t cx = g.in(-5, w + 5) - qx * ox, cy = g.in(-5, h + 5) - qy * oy;
        test_screen got(w, h), want(w, h);
        same_noise(g, got, want);
        const int32_t colour = round % 2 ? -(int32_t)g.in(1, 300) : (int32_t)g.in(0, 300);
        std::vector<uint8_t> before(want.pixels(), want.pixels() + want.size());
        ASSERT_NO_FATAL_FAILURE(same_as_plain(got, want, (int32_t)(cx - rx), (int32_t)(cy - ry), (int32_t)(cx + rx),
                                              (int32_t)(cy + ry), colour, round));
        drawn += before != std::vector<uint8_t>(want.pixels(), want.pixels() + want.size());
    }
    EXPECT_GT(drawn, 40) << "most outlines must cross the screen";
}
