/* window_buttons_test.cpp: registering, painting, presenting and hit-testing
 * buttons, against the recording platform. */
#include <gtest/gtest.h>

#include "fixture.h"
#include "window/buttons.h"
#include "module_reset.h"
#include "plat_fake.h"

namespace {
const uint32_t srccopy = 0x00CC0020;

/* A screen with handles of its own, shown at once, viewed from (30, 10). */
struct button_screen : test_screen {
    button_screen() : test_screen(8, 8)
    {
        rec.mem_dc = 0x50;
        rec.window = 0x60;
        rec.brush = 0x70;
        rec.fore_color = 0x00123456;
        rec.redraw = 1;
        rec.view_x = 30;
        rec.view_y = 10;
    }
};

std::vector<fake_call> log_of(std::initializer_list<fake_call> calls) { return calls; }

std::string show(const std::vector<fake_call> &log)
{
    std::string out;
    for (const fake_call &c : log) {
        out += c.name + "(";
        for (uint32_t a : c.args)
            out += std::to_string(static_cast<int32_t>(a)) + ",";
        out += ") ";
    }
    return out;
}

bool same(const std::vector<fake_call> &a, const std::vector<fake_call> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].name != b[i].name || a[i].args != b[i].args)
            return false;
    return true;
}

#define EXPECT_LOG(want) EXPECT_TRUE(same(fake.log, want)) << "got:  " << show(fake.log) << "\nwant: " << show(want)
} // namespace

TEST(ButtonRegistration, BrushesFillsAndCopiesAtTheViewOffset)
{
    button_screen s;
    EXPECT_EQ(qv_invbtn(s.word(), 100, 50, 0), 0);
    /* handles: black brush 0x1000, DC 0x1001, interior brush 0x1002, DC 0x1003 */
    EXPECT_LOG(log_of({
        {"DeleteObject", {0x70}},
        {"CreateSolidBrush", {0, 0x1000}},
        {"FillRect", {0x50, 100, 50, 121, 71, 0x1000}}, /* 21 x 21 */
        {"GetDC", {0x60, 0x1001}},
        {"BitBlt", {0x1001, 70, 40, 21, 21, 0x50, 100, 50, srccopy}},
        {"ReleaseDC", {0x60, 0x1001}},
        {"DeleteObject", {0x1000}},
        {"CreateSolidBrush", {0x00123456, 0x1002}},
        {"FillRect", {0x50, 101, 51, 120, 70, 0x1002}}, /* 19 x 19 inside the frame */
        {"GetDC", {0x60, 0x1003}},
        {"BitBlt", {0x1003, 71, 41, 19, 19, 0x50, 101, 51, srccopy}},
        {"ReleaseDC", {0x60, 0x1003}},
    }));
    EXPECT_EQ(s.rec.brush, 0x1002u);
    EXPECT_TRUE(s.guards_intact());
}

TEST(ButtonRegistration, LendsTheScreenPaletteToTheWindowAndPutsTheOldOneBack)
{
    button_screen s;
    s.rec.pal_handle = 0x80;
    s.rec.view_x = s.rec.view_y = 0;
    s.rec.brush = 0; /* nothing to delete */
    fake.selected_palette[0x1001] = 0x99;
    fake.selected_palette[0x1003] = 0x98;
    qv_invbtn(s.word(), 3, 4, 0);
    EXPECT_LOG(log_of({
        {"CreateSolidBrush", {0, 0x1000}},
        {"FillRect", {0x50, 3, 4, 24, 25, 0x1000}},
        {"GetDC", {0x60, 0x1001}},
        {"SelectPalette", {0x1001, 0x80, 0, 0x99}},
        {"RealizePalette", {0x1001}},
        {"BitBlt", {0x1001, 3, 4, 21, 21, 0x50, 3, 4, srccopy}},
        {"SelectPalette", {0x1001, 0x99, 0, 0x80}}, /* not realised again */
        {"ReleaseDC", {0x60, 0x1001}},
        {"DeleteObject", {0x1000}},
        {"CreateSolidBrush", {0x00123456, 0x1002}},
        {"FillRect", {0x50, 4, 5, 23, 24, 0x1002}},
        {"GetDC", {0x60, 0x1003}},
        {"SelectPalette", {0x1003, 0x80, 0, 0x98}},
        {"RealizePalette", {0x1003}},
        {"BitBlt", {0x1003, 4, 5, 19, 19, 0x50, 4, 5, srccopy}},
        {"SelectPalette", {0x1003, 0x98, 0, 0x80}},
        {"ReleaseDC", {0x60, 0x1003}},
    }));
}

/* A corner and a view offset at the bottom of the 32-bit range: the copied
 * blocks keep their sizes and land at the corner less the offset, without an
 * overflowing negation on the way. */
TEST(ButtonRegistration, CornerAndViewAtTheLowestWordCopyTheSameBlocks)
{
    button_screen s;
    const uint32_t lo = 0x80000000u;
    s.rec.view_x = s.rec.view_y = INT32_MIN;
    EXPECT_EQ(qv_invbtn(s.word(), INT32_MIN, INT32_MIN, 0), 0);
    ASSERT_EQ(fake.log.size(), 12u) << show(fake.log);
    const std::vector<fake_call> blits = {fake.log[4], fake.log[10]};
    const std::vector<fake_call> want = {{"BitBlt", {0x1001, 0, 0, 21, 21, 0x50, lo, lo, srccopy}},
                                         {"BitBlt", {0x1003, 1, 1, 19, 19, 0x50, lo + 1, lo + 1, srccopy}}};
    EXPECT_TRUE(same(blits, want)) << "got:  " << show(blits) << "\nwant: " << show(want);
}

/* The button size and the next entry a fresh load starts with come from the
 * library image: after another size and entry were set, a reset module
 * registers its first button in entry 0, 20 x 20, and hit-tests it so. */
TEST(ButtonRegistration, AFreshLoadRegistersTwentyByTwentyInEntryZero)
{
    qv_btncfg(1, 5, 7, 0);
    qv_btncfg(0, 9, 0, 0);
    ASSERT_TRUE(reset_module_state());
    button_screen s;
    s.rec.redraw = 0;
    EXPECT_EQ(qv_invbtn(s.word(), 40, 30, 0), 0);
    const btn_rec &e = btn_state.btn_table[0];
    EXPECT_EQ(e.enabled, 1);
    EXPECT_EQ(std::vector<int32_t>({e.x1, e.y1, e.x2, e.y2}), std::vector<int32_t>({40, 30, 60, 50}));
    ASSERT_FALSE(fake.filled.empty());
    const plat_rect &outer = fake.filled[0];
    EXPECT_EQ(std::vector<int32_t>({outer.left, outer.top, outer.right, outer.bottom}),
              std::vector<int32_t>({40, 30, 61, 51}));
    fake.active_window = 0x60;
    EXPECT_EQ(qv_btnchk(0, 59, 49, 0), -1000); /* the last interior pixel */
    EXPECT_EQ(qv_btnchk(0, 60, 49, 0), -128);  /* the right frame */
}

/* Without redraw, or with window 0, nothing is copied: window 0 names no
 * window, and its device context would be the whole display's. Either way
 * the button is still painted into the screen and registered. */
TEST(ButtonRegistration, WithoutRedrawOrWithoutAWindowNothingIsPresented)
{
    const struct {
        const char *what;
        uint32_t redraw, window;
    } cases[] = {
        {"redraw off", 0, 0x60},
        {"window 0, redraw on", 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fresh_module();
        button_screen s;
        s.rec.redraw = c.redraw;
        s.rec.window = c.window;
        s.rec.pal_handle = 0x80;
        EXPECT_EQ(qv_invbtn(s.word(), 10, 20, 0), 0);
        EXPECT_LOG(log_of({
            {"DeleteObject", {0x70}},
            {"CreateSolidBrush", {0, 0x1000}},
            {"FillRect", {0x50, 10, 20, 31, 41, 0x1000}},
            {"DeleteObject", {0x1000}},
            {"CreateSolidBrush", {0x00123456, 0x1001}},
            {"FillRect", {0x50, 11, 21, 30, 40, 0x1001}},
        }));
        EXPECT_EQ(btn_state.btn_table[0].window, c.window);
        EXPECT_EQ(btn_state.btn_table[0].enabled, 1);
        EXPECT_EQ(btn_state.btn_table[0].x1, 10);
    }
}

TEST(ButtonRegistration, SizeOneGivesATwoByTwoSquareWithoutInterior)
{
    button_screen s;
    s.rec.redraw = 0;
    qv_btncfg(1, 1, 1, 0);
    qv_invbtn(s.word(), 5, 6, 0);
    ASSERT_EQ(fake.filled.size(), 2u);
    const plat_rect &outer = fake.filled[0], &inner = fake.filled[1];
    EXPECT_EQ(std::vector<int32_t>({outer.left, outer.top, outer.right, outer.bottom}),
              std::vector<int32_t>({5, 6, 7, 8}));
    EXPECT_EQ(std::vector<int32_t>({inner.left, inner.top, inner.right, inner.bottom}),
              std::vector<int32_t>({6, 7, 6, 7})); /* empty */
    fake.active_window = 0x60;
    for (int y = 4; y <= 9; y++)
        for (int x = 3; x <= 8; x++)
            EXPECT_EQ(qv_btnchk(0, x, y, 0), -128) << x << "," << y;
}

TEST(ButtonRegistration, FillsTheEntryAndStopsAtTheLast)
{
    button_screen s;
    s.rec.redraw = 0;
    s.rec.window_id = -7;
    qv_btncfg(1, 0x10005, -3, 0); /* low 16 bits: 5 and -3 */
    EXPECT_EQ(btn_state.btn_w, 5);
    EXPECT_EQ(btn_state.btn_h, -3);
    qv_invbtn(s.word(), 70000, -2, 0);
    const btn_rec &e = btn_state.btn_table[0];
    EXPECT_EQ(e.window, 0x60u);
    EXPECT_EQ(e.window_id, -7);
    EXPECT_EQ(e.enabled, 1);
    EXPECT_EQ(e.x1, 70000 - 65536); /* low 16 bits of the 32-bit values */
    EXPECT_EQ(e.y1, -2);
    EXPECT_EQ(e.x2, 70005 - 65536);
    EXPECT_EQ(e.y2, -5);
    EXPECT_EQ(btn_state.btn_cur, 1);

    qv_btncfg(1, 20, 20, 0);
    for (int i = 1; i < 65; i++)
        qv_invbtn(s.word(), i, 0, 0);
    EXPECT_EQ(btn_state.btn_cur, 63);
    EXPECT_EQ(btn_state.btn_table[62].x1, 62);
    EXPECT_EQ(btn_state.btn_table[63].x1, 64); /* the 65th registration overwrote entry 63 */
    qv_invbtn(s.word(), 99, 0, 0);
    EXPECT_EQ(btn_state.btn_table[63].x1, 99);
    EXPECT_EQ(btn_state.btn_cur, 63);
}

TEST(ButtonConfig, PicksTheNextEntryOnlyInsideTheTable)
{
    struct {
        int32_t a;
        int16_t cur; /* btn_state.btn_cur afterwards, from 5 */
    } rows[] = {{0, 0}, {63, 63}, {64, 5}, {-1, 5}, {INT32_MIN, 5}, {65536 + 2, 5}};
    for (auto &r : rows) {
        btn_state.btn_cur = 5;
        EXPECT_EQ(qv_btncfg(0, r.a, 0, 0), 0);
        EXPECT_EQ(btn_state.btn_cur, r.cur) << r.a;
    }
    btn_state.btn_cur = 5;
    for (int32_t type : {3, -1, 100})
        EXPECT_EQ(qv_btncfg(type, 1, 1, 1), 0);
    EXPECT_EQ(btn_state.btn_cur, 5);
    EXPECT_EQ(btn_state.btn_w, 20);
    EXPECT_EQ(btn_state.btn_table[1].enabled, 0);
}

/* One button of the active window at (100, 50), 20 x 20, window number 0. */
struct ButtonHit : ::testing::Test {
    button_screen s;
    void SetUp() override
    {
        s.rec.redraw = 0;
        qv_invbtn(s.word(), 100, 50, 0);
        fake.active_window = 0x60;
    }
};

TEST_F(ButtonHit, OnlyTheInteriorHits)
{
    struct {
        int32_t x, y, result;
    } rows[] = {
        /* clang-format off */
        {101, 51, -1000}, {119, 69, -1000},   /* interior corners */
        {110, 60, -1000},
        {100, 60, -128},  {120, 60, -128},    /* left and right frame */
        {110, 50, -128},  {110, 70, -128},    /* top and bottom frame */
        {99, 60, -128},   {121, 60, -128},
        {101 + 65536, 51, -128},              /* no 16-bit wrap of the point */
        /* clang-format on */
    };
    for (auto &r : rows)
        EXPECT_EQ(qv_btnchk(0, r.x, r.y, 0), r.result) << "(" << r.x << "," << r.y << ")";
}

TEST_F(ButtonHit, AnotherActiveWindowHitsNothing)
{
    fake.active_window = 0x61;
    EXPECT_EQ(qv_btnchk(0, 110, 60, 0), -128);
    fake.active_window = 0;
    EXPECT_EQ(qv_btnchk(0, 110, 60, 0), -128);
    EXPECT_EQ(fake_names().back(), "GetActiveWindow");
}

TEST_F(ButtonHit, LowestIndexWinsAndWindowNumberIsSigned)
{
    button_screen other;
    other.rec.redraw = 0;
    other.rec.window_id = -56;
    qv_btncfg(0, 3, 0, 0);
    qv_invbtn(other.word(), 105, 55, 0); /* entry 3 overlaps entry 0 */
    qv_btncfg(0, 1, 0, 0);
    qv_invbtn(other.word(), 90, 40, 0); /* entry 1 overlaps both */
    struct {
        int32_t x, y, result;
    } rows[] = {
        {108, 58, -1000},               /* 0, 1 and 3 hold it: entry 0 */
        {95, 45, -(1000 - 56000 + 1)},  /* entry 1 only: positive result */
        {122, 72, -(1000 - 56000 + 3)}, /* entry 3 only */
    };
    for (auto &r : rows)
        EXPECT_EQ(qv_btnchk(0, r.x, r.y, 0), r.result) << "(" << r.x << "," << r.y << ")";
    EXPECT_EQ(qv_btnchk(0, 122, 72, 0), 54997);

    button_screen top;
    top.rec.redraw = 0;
    top.rec.window_id = 127;
    qv_btncfg(0, 63, 0, 0);
    qv_invbtn(top.word(), 0, 0, 0);
    EXPECT_EQ(qv_btnchk(0, 1, 1, 0), -(1000 * 128 + 63));
}

TEST_F(ButtonHit, OnlyALowByteOfExactlyOneEnables)
{
    struct {
        int32_t value;
        bool hits;
    } rows[] = {
        /* clang-format off */
        {0, false}, {1, true}, {2, false}, {257, true}, /* 0x101 */
        {-1, false}, {256, false}, {static_cast<int32_t>(0xFFFFFF01), true},
        /* clang-format on */
    };
    for (auto &r : rows) {
        EXPECT_EQ(qv_btncfg(2, 0, 0, r.value), 0);
        EXPECT_EQ(qv_btnchk(0, 110, 60, 0), r.hits ? -1000 : -128) << r.value;
    }
}

TEST_F(ButtonHit, EnableRangeIsClippedToTheTable)
{
    button_screen other;
    other.rec.redraw = 0;
    qv_btncfg(0, 63, 0, 0);
    qv_invbtn(other.word(), 0, 0, 0);
    struct {
        int32_t a, b, value;
        int32_t at_entry0, at_entry63; /* results at entry 0's and entry 63's interiors */
    } rows[] = {
        {-1000, 1000, 0, -128, -128},     /* the whole table and beyond */
        {-5, 0, 1, -1000, -128},          /* starts before the table */
        {63, 200, 1, -1000, -1063},       /* runs past its end */
        {10, 9, 0, -1000, -1063},         /* a > b: nothing */
        {64, 100, 0, -1000, -1063},       /* wholly outside: nothing */
        {INT32_MIN, -1, 0, -1000, -1063}, /* wholly below: nothing */
    };
    for (auto &r : rows) {
        qv_btncfg(2, r.a, r.b, r.value);
        EXPECT_EQ(qv_btnchk(0, 110, 60, 0), r.at_entry0) << r.a << ".." << r.b;
        EXPECT_EQ(qv_btnchk(0, 1, 1, 0), r.at_entry63) << r.a << ".." << r.b;
    }
}

/* A registration keeps the corners' low 16 bits: the button is painted where
 * it was asked for, but hit where the wrapped corners put it, and one that
 * reaches across 32 767 has x2 below x1 and can never be hit. */
TEST(ButtonCorners, HitWhereTheSixteenBitCornersLie)
{
    struct {
        const char *what;
        int32_t x, hit_x, result;
    } rows[] = {
        {"inside 16 bits", 32000, 32010, -1000},
        {"beyond 32767: hit 65536 lower", 40000, 40010 - 65536, -1000},
        {"beyond 32767: not at the asked place", 40000, 40010, -128},
        {"below -32768: hit 65536 higher", -40000, -40000 + 65536 + 10, -1000},
        {"across 32767: never hit", 32760, 32765, -128},
        {"across 32767: never hit, wrapped either", 32760, 32765 - 65536, -128},
    };
    for (auto &r : rows) {
        fresh_module();
        button_screen s;
        EXPECT_EQ(qv_invbtn(s.word(), r.x, 50, 0), 0) << r.what;
        EXPECT_EQ(fake.filled.at(0).left, r.x) << r.what; /* painted at the 32-bit corner */
        fake.active_window = 0x60;
        EXPECT_EQ(qv_btnchk(0, r.hit_x, 60, 0), r.result) << r.what;
    }
}
