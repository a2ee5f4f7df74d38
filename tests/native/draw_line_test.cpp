/* draw_line_test.cpp: lines and rectangle outlines: pixel lists, modes,
 * ends far off the screen, and the clipped form against the plain one. */
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "draw_compare.h"
#include "draw_plain.h"
#include "fixture.h"

typedef std::vector<std::pair<int32_t, int32_t>> points;

/* changed: the pixels that no longer hold base, in row order. */
static points changed(test_screen &s, uint8_t base)
{
    points p;
    for (int32_t y = 0; y < s.rec.height; y++)
        for (int32_t x = 0; x < s.rec.width; x++)
            if (s.at(x, y) != base)
                p.push_back({x, y});
    return p;
}

static points sorted(points p)
{
    std::sort(p.begin(), p.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    return p;
}

static points row(int32_t y, int32_t x0, int32_t x1)
{
    points p;
    for (int32_t x = x0; x <= x1; x++)
        p.push_back({x, y});
    return p;
}

static points column(int32_t x, int32_t y0, int32_t y1)
{
    points p;
    for (int32_t y = y0; y <= y1; y++)
        p.push_back({x, y});
    return p;
}

static points diagonal(int32_t n)
{
    points p;
    for (int32_t i = 0; i < n; i++)
        p.push_back({i, i});
    return p;
}

static std::string show(const points &p)
{
    std::ostringstream m;
    for (auto &q : p)
        m << "(" << q.first << "," << q.second << ")";
    return m.str();
}

TEST(Line, DrawsTheMajorPointsWithoutTheEnd)
{
    struct {
        int32_t x0, y0, x1, y1;
        points want;
    } rows[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 2}, {2, 1}, {1, 1}}}, /* reversed: the minor lag runs the other way */
        {5, 0, 0, 2, {{5, 0}, {4, 0}, {3, 0}, {2, 1}, {1, 1}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}}, /* a tie goes to x */
        {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}}},
        {1, 1, 5, 3, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {2, 2, 2, 2, {}},                                  /* start at the end: nothing */
        {-3, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},           /* starts off the screen */
        {14, 14, 20, 16, {{14, 14}, {15, 14}}},            /* leaves the 16 x 16 screen */
        {-2000000000, 3, 2000000000, 7, row(5, 0, 15)},    /* m = floor(i / 1e9) = 2 on screen */
        {7, -1000000000, 9, 1000000000, column(8, 0, 15)}, /* y major: m = floor(i / 1e9) = 1 */
        {INT32_MIN, 0, INT32_MAX, 1, row(0, 0, 15)},       /* 2^32 - 1 long: m stays 0 */
        {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, diagonal(16)},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, diagonal(16)},
        {-1000000000, -5, 1000000000, -5, {}}, /* passes above the screen */
        {32, -1, -1, 32, {}},                  /* passes (16, 15) and (15, 16), just off */
    };
    for (auto &r : rows) {
        test_screen s(16, 16, 0);
        s.rec.pos_x = r.x0;
        s.rec.pos_y = r.y0;
        EXPECT_EQ(qv_line8(s.word(), r.x1, r.y1, 9), 0);
        EXPECT_EQ(show(changed(s, 0)), show(sorted(r.want))) << r.x0 << "," << r.y0 << " -> " << r.x1 << "," << r.y1;
        EXPECT_EQ(s.rec.pos_x, r.x0);
        EXPECT_EQ(s.rec.pos_y, r.y0);
        EXPECT_TRUE(s.guards_intact());
    }
}

TEST(Line, SetAndXorModes)
{
    struct {
        int32_t colour;
        uint8_t after;
    } rows[] = {
        {-1, 240},       /* 15 XOR 255 */
        {-255, 14},      /* 15 XOR 1 */
        {-256, 15},      /* XOR 0 keeps the pixel */
        {INT32_MIN, 15}, /* low byte 0: XOR 0 */
        {300, 44},       /* low byte stored */
        {7, 7},
    };
    for (auto &r : rows) {
        test_screen s(8, 4, 15);
        s.rec.pos_x = 1;
        s.rec.pos_y = 1;
        qv_line8(s.word(), 6, 2, r.colour);
        for (auto p : points{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}})
            EXPECT_EQ(s.at(p.first, p.second), r.after)
                << "colour " << r.colour << " at " << p.first << "," << p.second;
        EXPECT_EQ(s.at(6, 2), 15) << "the end point is not drawn";
    }
}

/* random_coordinate: inside the screen or near it, or far outside. */
static int64_t random_coordinate(lcg &g, int32_t size)
{
    switch (g.next() % 4) {
    case 0: return g.in(-40000, 40000);
    case 1: return g.in(-3 * size, 4 * size);
    default: return g.in(0, size - 1);
    }
}

/* compare_rounds: rounds of two screens of the same random odd size and
 * noise, one drawn by the command and one by the plain rule (draw returns
 * the case as text), compared byte for byte. */
template <typename F> static void compare_rounds(uint64_t seed, int rounds, int32_t half, F draw)
{
    lcg g(seed);
    for (int round = 0; round < rounds; round++) {
        const int32_t w = (int32_t)g.in(0, half) * 2 + 1, h = (int32_t)g.in(0, half) * 2 + 1;
        test_screen got(w, h), want(w, h);
        same_noise(g, got, want);
        const std::string what = draw(g, got, want);
        ASSERT_EQ(first_difference(got, want), "") << "round " << round << ": " << w << "x" << h << " " << what;
        ASSERT_TRUE(got.guards_intact());
    }
}

static std::string describe(int32_t px, int32_t py, int32_t x, int32_t y, int32_t colour)
{
    std::ostringstream m;
    m << px << "," << py << " to " << x << "," << y << " colour " << colour;
    return m.str();
}

TEST(Line, ClippedFormMatchesThePlainRule)
{
    compare_rounds(20261222, 3000, 20, [](lcg &g, test_screen &got, test_screen &want) {
        const int32_t w = got.rec.width, h = got.rec.height;
        const int32_t x0 = (int32_t)random_coordinate(g, w), y0 = (int32_t)random_coordinate(g, h);
        const int32_t x1 = (int32_t)random_coordinate(g, w), y1 = (int32_t)random_coordinate(g, h);
        const int32_t colour = (int32_t)g.next() - (int32_t)(g.next() % 2 ? 0x40000000 : 0);
        got.rec.pos_x = x0;
        got.rec.pos_y = y0;
        qv_line8(got.word(), x1, y1, colour);
        plain_line(&want.rec, x0, y0, x1, y1, colour);
        return describe(x0, y0, x1, y1, colour);
    });
}

/* Lines with both ends on the screen skip the clipping, and rows and
 * columns are written as straight runs: both against the plain rule. */
TEST(Line, OnScreenAndStraightLinesMatchThePlainRule)
{
    compare_rounds(5150, 3000, 20, [](lcg &g, test_screen &got, test_screen &want) {
        const int32_t w = got.rec.width, h = got.rec.height;
        const int32_t x0 = (int32_t)g.in(0, w - 1), y0 = (int32_t)g.in(0, h - 1);
        int32_t x1 = (int32_t)g.in(0, w - 1), y1 = (int32_t)g.in(0, h - 1);
        switch (g.next() % 4) {
        case 0: y1 = y0; break;                               /* a row, either way */
        case 1: x1 = x0; break;                               /* a column, either way */
        case 2: x1 = (int32_t)random_coordinate(g, w); break; /* one end anywhere */
        default: break;
        }
        const int32_t colour = g.next() % 2 ? -(int32_t)g.in(1, 300) : (int32_t)g.in(0, 300);
        got.rec.pos_x = x0;
        got.rec.pos_y = y0;
        qv_line8(got.word(), x1, y1, colour);
        plain_line(&want.rec, x0, y0, x1, y1, colour);
        return describe(x0, y0, x1, y1, colour);
    });
}

/* Lines of every slope class (run lengths about each store width), all
 * eight directions, aimed through a point of a wide or tall screen from ends near
 * it or up to 2^30 away, in both modes. A line passes (tx, ty) at its point
 * i0, and only points within w + h of i0 can be on the screen, so the plain
 * rule walks just those. */
TEST(Line, RunsAlongRowsMatchThePlainRule)
{
    const int64_t ratios[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 70, 1000};
    const int64_t reach[] = {1, 6, 300, 40000, 1000000, 1 << 30};
    lcg g(1225);
    for (int round = 0; round < 6000; round++) {
        const bool x_major = g.next() % 2 != 0;
        const int32_t wide = (int32_t)g.in(1, 260), narrow = (int32_t)g.in(1, 24);
        const int32_t w = x_major ? wide : narrow, h = x_major ? narrow : wide; /* room for long runs */
        test_screen got(w, h), want(w, h);
        same_noise(g, got, want);
        const int64_t major = g.in(1, reach[g.next() % 6]);
        int64_t minor;
        switch (g.next() % 8) {
        case 0: minor = 0; break;
        case 1: minor = major; break;
        case 2: minor = g.in(0, major); break;
        default: { /* major / minor just above a ratio */
            const int64_t q = ratios[g.next() % 16];
            minor = major * 1000 / (q * 1000 + g.in(0, 999));
        }
        }
        const int64_t sx = g.next() % 2 ? 1 : -1, sy = g.next() % 2 ? 1 : -1;
        const int64_t dx = sx * (x_major ? major : minor), dy = sy * (x_major ? minor : major);
        const int64_t tx = g.in(-2, w + 1), ty = g.in(-2, h + 1), i0 = g.in(0, major - 1);
        const int64_t m0 = minor == 0 ? 0 : i0 * minor / major;
        const int64_t x0 = tx - sx * (x_major ? i0 : m0), y0 = ty - sy * (x_major ? m0 : i0);
        const int32_t colour = g.next() % 2 ? -(int32_t)g.in(1, 300) : (int32_t)g.in(0, 300);
        got.rec.pos_x = (int32_t)x0;
        got.rec.pos_y = (int32_t)y0;
        qv_line8(got.word(), (int32_t)(x0 + dx), (int32_t)(y0 + dy), colour);
        const int64_t span = w + h;
        plain_line(&want.rec, x0, y0, x0 + dx, y0 + dy, colour, (uint64_t)std::max<int64_t>(0, i0 - span),
                   (uint64_t)(i0 + span));
        ASSERT_EQ(first_difference(got, want), "")
            << "round " << round << ": " << w << "x" << h << " "
            << describe((int32_t)x0, (int32_t)y0, (int32_t)(x0 + dx), (int32_t)(y0 + dy), colour);
        ASSERT_TRUE(got.guards_intact()) << "round " << round;
    }
}

TEST(Rect, OutlinePixelsEachDrawnOnce)
{
    struct {
        int32_t px, py, x, y;
        points want;     /* in set mode */
        points xor_want; /* pixels that change in XOR mode, when not the same */
    } rows[] = {
        {1, 1, 4, 3, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}, {}},
        {4, 3, 1, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}, {}},
        {3, 3, 4, 4, {{3, 3}, {4, 3}, {3, 4}, {4, 4}}, {}},
        {2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}}, {}},   /* zero width: one line, without its end */
        {1, 2, 4, 2, row(2, 1, 4), {{1, 2}, {4, 2}}}, /* zero height: the inner pixels are drawn twice */
        {3, 3, 3, 3, {}, {}},
        {-1000000000, -1000000000, 1000000000, 5, row(5, 0, 15), {}}, /* only the bottom side is on the screen */
        {2, -1000000000, 1000000000, 1000000000, column(2, 0, 15), {}},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, {}, {}}, /* all four sides off the screen */
        {-5, -5, 5, 20, column(5, 0, 15), {}},                /* the right side crosses the screen */
    };
    for (auto &r : rows) {
        for (int32_t colour : {6, -1}) {
            test_screen s(16, 16, 0);
            s.rec.pos_x = r.px;
            s.rec.pos_y = r.py;
            EXPECT_EQ(qv_soquare8(s.word(), r.x, r.y, colour), 0);
            const points &want = colour < 0 && !r.xor_want.empty() ? r.xor_want : r.want;
            EXPECT_EQ(show(changed(s, 0)), show(sorted(want)))
                << r.px << "," << r.py << " to " << r.x << "," << r.y << " colour " << colour;
            if (colour < 0) {
                qv_soquare8(s.word(), r.x, r.y, colour);
                EXPECT_TRUE(changed(s, 0).empty()) << "a second XOR box restores the screen";
            }
            EXPECT_TRUE(s.guards_intact());
        }
    }
}

TEST(Rect, MatchesFourPlainSides)
{
    compare_rounds(7140, 1500, 15, [](lcg &g, test_screen &got, test_screen &want) {
        const int32_t w = got.rec.width, h = got.rec.height;
        const int32_t px = (int32_t)random_coordinate(g, w), py = (int32_t)random_coordinate(g, h);
        const int32_t x = (int32_t)random_coordinate(g, w), y = (int32_t)random_coordinate(g, h);
        const int32_t colour = g.next() % 2 ? -(int32_t)g.in(1, 300) : (int32_t)g.in(0, 300);
        got.rec.pos_x = px;
        got.rec.pos_y = py;
        qv_soquare8(got.word(), x, y, colour);
        const int64_t l = std::min(x, px), r = std::max(x, px), t = std::min(y, py), b = std::max(y, py);
        plain_line(&want.rec, l, t, l, b, colour);
        if (l != r) {
            plain_line(&want.rec, l, b, r, b, colour);
            plain_line(&want.rec, r, b, r, t, colour);
            plain_line(&want.rec, r, t, l, t, colour);
        }
        return describe(px, py, x, y, colour);
    });
}
