/* slots_store_test.cpp: keeping a screen rectangle in a slot, drawing it
 * back, the modes, emptying slots, and slot numbers and sizes a slot cannot
 * take. */
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "base/heap.h"
#include "plat_fake.h"
#include "slots_readback.h"
#include "slots_plain.h"

static int32_t keep_at(test_screen &s, int32_t n, int32_t x, int32_t y, int32_t w, int32_t h)
{
    s.rec.pos_x = x;
    s.rec.pos_y = y;
    return qv_gkeep8(s.word(), n, w, h);
}

static int32_t return_at(test_screen &s, int32_t n, int32_t x, int32_t y, void *pal = nullptr)
{
    s.rec.pos_x = x;
    s.rec.pos_y = y;
    return qv_grtn8(s.word(), n, 0, word_of(pal));
}

/* A copy of a slot's record and plain pixels, to show it did not change. */
struct slot_copy {
    slot_rec rec;
    std::vector<uint8_t> pixels;
    explicit slot_copy(int k) : rec(slot_state.slot_table[k])
    {
        if (rec.pixels && rec.encoded == 0)
            pixels = slot_bytes(k, static_cast<size_t>(rec.w) * rec.h);
    }
    bool same_as(int k) const
    {
        const slot_rec &now = slot_state.slot_table[k];
        return memcmp(&now, &rec, sizeof rec) == 0 && (pixels.empty() || slot_bytes(k, pixels.size()) == pixels);
    }
};

TEST(SlotMode, SetsTransparencyAndPaletteCarryTogether)
{
    struct {
        int32_t w1, w2;
        int32_t on, index, carry;
    } rows[] = {
        /* clang-format off */
        {7, 1, 1, 7, 1},
        {256, 2, 0, 7, 2},        /* one past the indices: off, the index kept */
        {-1, 0, 0, 7, 0},
        {0, 1, 1, 0, 1},          /* index 0 is an index like any other */
        {255, -5, 1, 255, -5},    /* carry takes the word whatever it is */
        {INT32_MIN, 1, 0, 255, 1},
        {INT32_MAX, 1, 0, 255, 1},
        /* clang-format on */
    };
    for (auto &r : rows) {
        EXPECT_EQ(qv_gmode8(r.w1, r.w2, 0, 0), 0);
        EXPECT_EQ(slot_state.trans_on, r.on) << r.w1;
        EXPECT_EQ(slot_state.trans_index, r.index) << r.w1;
        EXPECT_EQ(slot_state.pal_carry, r.carry) << r.w1;
    }
}

TEST(SlotKeep, AZeroSideTakesBothSidesFromTheScreen)
{
    test_screen s(9, 7);
    std::mt19937 rng(1);
    fill_random(s, rng);
    for (auto wh : {std::pair<int32_t, int32_t>{0, 0}, {0, 5}, {5, 0}, {-5, 0}}) {
        EXPECT_EQ(keep_at(s, 4, 0, 0, wh.first, wh.second), 0) << wh.first << "," << wh.second;
        EXPECT_EQ(slot_state.slot_table[4].w, 9);
        EXPECT_EQ(slot_state.slot_table[4].h, 7);
        EXPECT_EQ(slot_state.slot_table[4].kept, 1);
        EXPECT_EQ(slot_bytes(4, 63), screen_bytes(s));
    }
}

TEST(SlotKeep, RefusesAScreenWithoutItsOwnPalette)
{
    test_screen s(4, 4, 3);
    ASSERT_EQ(keep_at(s, 1, 0, 0, 2, 2), 0);
    slot_copy before(1);
    s.rec.pal_mode = 0;
    EXPECT_EQ(keep_at(s, 1, 0, 0, 3, 3), -3);
    EXPECT_EQ(keep_at(s, 300, 0, 0, 3, 3), -3); /* the screen is tested first */
    EXPECT_TRUE(before.same_as(1));
}

/* A keep into a slot holding a plain image of the same size refills it in
 * place: the off-screen part keeps the old image, and no allocation is made
 * (the next one would fail). */
TEST(SlotKeep, ClipsToTheScreenAndReusesASameSizeBuffer)
{
    test_screen old_image(5, 4, 0xEE), s(11, 7);
    std::mt19937 rng(2);
    fill_random(s, rng);
    struct {
        int32_t x, y;
    } rows[] = {
        /* clang-format off */
        {3, 2},                  /* inside */
        {-2, 1},   {9, 1},       /* off the left, off the right */
        {1, -3},   {2, 5},       /* off the top, off the bottom */
        {-4, -3},  {8, 5},       /* one corner pixel left */
        {-5, 0},   {11, 0},      /* just clear of the sides */
        {0, -4},   {0, 7},       /* just clear of the top and bottom */
        {INT32_MAX, INT32_MAX},  /* far positions must not wrap round */
        {INT32_MIN, INT32_MIN},
        {INT32_MIN + 2, 0},
        /* clang-format on */
    };
    for (auto &r : rows) {
        ASSERT_EQ(keep_at(old_image, 6, 0, 0, 5, 4), 0);
        const uint8_t *buffer = slot_state.slot_table[6].pixels;
        std::vector<uint8_t> want = slot_bytes(6, 20);
        s.rec.pos_x = r.x;
        s.rec.pos_y = r.y;
        plain_keep(want, 5, 4, s.rec);
        heap_fail_countdown = 0;
        EXPECT_EQ(keep_at(s, 6, r.x, r.y, 5, 4), 0) << r.x << "," << r.y;
        EXPECT_EQ(heap_fail_countdown, 0) << r.x << "," << r.y << ": an allocation was made";
        heap_fail_countdown = -1;
        EXPECT_EQ(slot_state.slot_table[6].pixels, buffer);
        EXPECT_EQ(slot_bytes(6, 20), want) << r.x << "," << r.y;
    }
    EXPECT_TRUE(s.guards_intact());
}

TEST(SlotKeep, ResizesForANewSizeAndForACompressedSlot)
{
    test_screen s(8, 8);
    std::mt19937 rng(3);
    fill_random(s, rng);
    ASSERT_EQ(keep_at(s, 3, 0, 0, 4, 4), 0);
    ASSERT_EQ(keep_at(s, 3, 1, 2, 6, 2), 0);
    EXPECT_EQ(slot_state.slot_table[3].w, 6);
    EXPECT_EQ(slot_state.slot_table[3].h, 2);
    std::vector<uint8_t> want(12);
    plain_keep(want, 6, 2, s.rec);
    EXPECT_EQ(slot_bytes(3, 12), want);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(block_size(slot_state.slot_table[3].pixels), 12u);
#endif
    /* Same size, but compressed: the form is replaced by a plain image. */
    ASSERT_EQ(qv_gencode8(3, 0, 0, 0), 0);
    ASSERT_EQ(keep_at(s, 3, 1, 2, 6, 2), 0);
    EXPECT_EQ(slot_state.slot_table[3].encoded, 0);
    EXPECT_EQ(slot_bytes(3, 12), want);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(block_size(slot_state.slot_table[3].pixels), 12u);
#endif
    test_screen t(8, 2, 0);
    EXPECT_EQ(return_at(t, 3, 0, 0), 0);
    EXPECT_EQ(std::vector<uint8_t>(t.pixels(), t.pixels() + 6), std::vector<uint8_t>(want.begin(), want.begin() + 6));
}

/* A keep into a buffer it had to make (a new slot, a new size, a
 * compressed slot) gives the slot pixels off the screen 0, never what the
 * heap held: a block of the same size full of a host's pattern is freed
 * just before, where the heap would hand it out again. */
TEST(SlotKeep, PixelsOffTheScreenAfterAResizeAreZero)
{
    test_screen s(16, 12, 7), back(40, 30, 0x55);
    const int32_t w = 40, h = 30;
    for (int kind = 0; kind < 3; kind++) {
        SCOPED_TRACE(kind == 0 ? "new slot" : kind == 1 ? "new size" : "compressed slot");
        if (kind == 1) {
            ASSERT_EQ(keep_at(s, 9, 0, 0, 4, 4), 0);
        }
        if (kind == 2) {
            ASSERT_EQ(keep_at(s, 9, 0, 0, w, h), 0);
            ASSERT_EQ(qv_gencode8(9, 0, 0, 0), 0);
        }
        uint8_t *pattern = static_cast<uint8_t *>(malloc(w * h));
        memset(pattern, 0xA7, w * h);
        free(pattern);
        /* 5 x 5 of the slot's corner on the screen, the rest off it */
        ASSERT_EQ(keep_at(s, 9, -35, -25, w, h), 0);
        memset(back.pixels(), 0x55, back.size());
        ASSERT_EQ(return_at(back, 9, 0, 0), 0);
        for (int32_t y = 0; y < h; y++) {
            for (int32_t x = 0; x < w; x++) {
                ASSERT_EQ(back.at(x, y), x >= 35 && y >= 25 ? 7 : 0) << x << "," << y;
            }
        }
        ASSERT_EQ(qv_gfree8(9, 9, 0, 0), 0);
    }
}

/* Sides outside 1 ... 32767 are refused with 2, before any allocation, and
 * the slot keeps its image. */
TEST(SlotKeep, RefusesSizesASlotCannotHold)
{
    test_screen s(6, 6, 1), wide(32768, 1, 2);
    struct {
        test_screen *screen;
        int32_t w, h, want;
    } rows[] = {
        {&s, -1, 5, -2},
        {&s, 5, -1, -2},
        {&s, 32768, 1, -2}, /* one past the 16-bit width */
        {&s, 1, 32768, -2},
        {&s, 65536, 65536, -2}, /* the 32-bit product wraps to 0 */
        {&s, 46341, 46341, -2}, /* the product passes 2^31 */
        {&s, INT32_MIN, INT32_MIN, -2},
        {&wide, 0, 0, -2}, /* a whole screen too wide for a slot */
        {&s, 32767, 1, 0}, /* the largest side is taken */
        {&s, 1, 32767, 0},
    };
    for (auto &r : rows) {
        ASSERT_EQ(keep_at(s, 9, 0, 0, 3, 3), 0);
        slot_copy before(9);
        if (r.want != 0)
            heap_fail_countdown = 0;
        EXPECT_EQ(keep_at(*r.screen, 9, 0, 0, r.w, r.h), r.want) << r.w << " x " << r.h;
        if (r.want != 0) {
            EXPECT_EQ(heap_fail_countdown, 0) << r.w << " x " << r.h << ": an allocation was made";
            heap_fail_countdown = -1;
            EXPECT_TRUE(before.same_as(9)) << r.w << " x " << r.h;
        } else {
            EXPECT_EQ(slot_state.slot_table[9].w * slot_state.slot_table[9].h, 32767);
        }
    }
    EXPECT_TRUE(s.guards_intact());
}

/* A number outside 0 ... 255 names no slot: keep refuses it with 2 (the
 * image cannot be stored), the others find no image in it, rotset8 keeps it
 * with radius 0 and grot8 draws nothing; the table is never touched. */
TEST(SlotNumbers, OutsideTheTableReachNoSlot)
{
    test_screen s(8, 8);
    std::mt19937 rng(4);
    fill_random(s, rng);
    for (int k : {0, 128, 255})
        ASSERT_EQ(keep_at(s, k, 0, 0, 8, 8), 0);
    std::vector<uint8_t> table(sizeof slot_state.slot_table);
    memcpy(table.data(), slot_state.slot_table, sizeof slot_state.slot_table);
    const std::vector<uint8_t> pixels = screen_bytes(s);
    for (int32_t n : {-1, 256, 1000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(keep_at(s, n, 0, 0, 4, 4), -2) << n;
        EXPECT_EQ(return_at(s, n, 0, 0), -1) << n;
        EXPECT_EQ(qv_gencode8(n, 0, 0, 0), -1) << n;
        EXPECT_EQ(qv_gdecode8(n, 0, 0, 0), -1) << n;
        rot_state.rot_radius = 77;
        EXPECT_EQ(qv_rotset8(n, 1, 2, 0), 0) << n;
        EXPECT_EQ(rot_state.rot_slot, n);
        EXPECT_EQ(rot_state.rot_radius, 0) << n;
        s.rec.pos_x = s.rec.pos_y = 4;
        EXPECT_EQ(qv_grot8(s.word(), 0, 0, 0), 0) << n;
        EXPECT_EQ(memcmp(table.data(), slot_state.slot_table, sizeof slot_state.slot_table), 0) << n;
        EXPECT_EQ(screen_bytes(s), pixels) << n;
    }
}

/* Each row keeps every slot with a palette, empties a range and looks at
 * all 256 slots. The range is cut to the table. */
TEST(SlotFree, EmptiesTheRangeCutToTheTable)
{
    struct {
        int32_t first, last, want, lo, hi; /* lo ... hi emptied; lo > hi: none */
    } rows[] = {
        {5, 5, 0, 5, 5},
        {6, 5, -3, 1, 0}, /* first above last: nothing changes */
        {-10, 3, 0, 0, 3},
        {250, 300, 0, 250, 255},
        {300, 400, 0, 1, 0}, /* wholly above the table */
        {-5, -1, 0, 1, 0},   /* wholly below it */
        {INT32_MIN, INT32_MAX, 0, 0, 255},
        {INT32_MAX, INT32_MIN, -3, 1, 0},
    };
    for (auto &r : rows) {
        fresh_module();
        test_screen s(3, 2, 7);
        qv_gmode8(-1, 1, 0, 0);
        for (int k = 0; k < 256; k++)
            ASSERT_EQ(keep_at(s, k, 0, 0, 3, 2), 0);
        EXPECT_EQ(qv_gfree8(r.first, r.last, 0, 0), r.want) << r.first << ".." << r.last;
        for (int k = 0; k < 256; k++) {
            const slot_rec &slot = slot_state.slot_table[k];
            if (k >= r.lo && k <= r.hi) {
                EXPECT_TRUE(slot.w == 0 && slot.h == 0 && slot.kept == 0 && slot.has_pal == 0)
                    << r.first << ".." << r.last << " slot " << k;
#if defined(__SANITIZE_ADDRESS__)
                EXPECT_EQ(block_size(slot.pixels), 64u);
                EXPECT_EQ(block_size(slot.pal), 64u);
#endif
                EXPECT_EQ(return_at(s, k, 0, 0), -1);
                EXPECT_EQ(qv_gencode8(k, 0, 0, 0), -1);
                EXPECT_EQ(qv_gdecode8(k, 0, 0, 0), -1);
            } else {
                EXPECT_TRUE(slot.w == 3 && slot.h == 2 && slot.kept == 1 && slot.has_pal == 1)
                    << r.first << ".." << r.last << " slot " << k;
                EXPECT_EQ(slot_bytes(k, 6), std::vector<uint8_t>(6, 7));
            }
        }
    }
}

TEST(SlotReturn, TestsTheSlotThenTheScreenThenCompression)
{
    struct {
        const char *what;
        bool kept, compressed, emptied;
        int32_t pal_mode, want;
    } rows[] = {
        {"empty slot, screen without palette", false, false, false, 0, -1},
        {"empty slot", false, false, false, 1, -1},
        {"compressed, then emptied", true, true, true, 1, -1},
        {"compressed, screen without palette", true, true, false, 0, -3},
        {"compressed", true, true, false, 1, -4},
        {"plain, screen without palette", true, false, false, 0, -3},
        {"plain", true, false, false, 1, 0},
    };
    for (auto &r : rows) {
        fresh_module();
        test_screen src(4, 4, 9), s(6, 6, 1);
        qv_gmode8(-1, 1, 0, 0);
        if (r.kept) {
            ASSERT_EQ(keep_at(src, 8, 0, 0, 4, 4), 0);
        }
        if (r.compressed) {
            ASSERT_EQ(qv_gencode8(8, 0, 0, 0), 0);
        }
        if (r.emptied) {
            ASSERT_EQ(qv_gfree8(8, 8, 0, 0), 0);
        }
        s.rec.pal_mode = r.pal_mode;
        std::vector<uint8_t> buffer(768, 0x5A);
        fake_reset();
        EXPECT_EQ(return_at(s, 8, 1, 1, buffer.data()), r.want) << r.what;
        if (r.want != 0) {
            EXPECT_EQ(screen_bytes(s), std::vector<uint8_t>(36, 1)) << r.what;
            EXPECT_EQ(buffer, std::vector<uint8_t>(768, 0x5A)) << r.what;
            EXPECT_TRUE(fake.log.empty()) << r.what;
        } else {
            EXPECT_EQ(s.at(1, 1), 9);
            EXPECT_FALSE(fake.log.empty());
        }
    }
}

TEST(SlotReturn, LeavesTheTransparentIndexOut)
{
    test_screen src(4, 3), s(6, 5, 9);
    const uint8_t image[3][4] = {{0, 1, 200, 0}, {5, 0, 0, 200}, {200, 3, 0, 4}};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++)
            src.at(x, y) = image[y][x];
    ASSERT_EQ(keep_at(src, 0, 0, 0, 0, 0), 0);
    for (int key : {0, 200}) { /* 200 tells unsigned from signed bytes apart */
        memset(s.pixels(), 9, s.size());
        qv_gmode8(key, 0, 0, 0);
        EXPECT_EQ(return_at(s, 0, 1, 1), 0);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 4; x++)
                EXPECT_EQ(s.at(1 + x, 1 + y), image[y][x] == key ? 9 : image[y][x]) << key << " at " << x << "," << y;
        EXPECT_EQ(s.at(0, 0), 9);
        EXPECT_EQ(s.at(5, 4), 9);
    }
    qv_gmode8(-1, 0, 0, 0); /* off again: index 200 is drawn */
    EXPECT_EQ(return_at(s, 0, 1, 1), 0);
    EXPECT_EQ(s.at(1, 3), 200);
    EXPECT_EQ(s.at(1, 1), 0);
}

/* Keep and draw-back against the pixel-by-pixel loops, on random sizes,
 * positions and contents; half the rounds with transparency, often on
 * images made mostly of the transparent index, and some with rows as wide
 * as the screen. */
TEST(SlotStore, KeepAndReturnMatchThePlainLoops)
{
    std::mt19937 rng(20261222);
    for (int round = 0; round < 3000; round++) {
        const int32_t sw = 1 + rng() % 70, sh = 1 + rng() % 24;
        const bool full_rows = round % 5 == 0;
        const int32_t w = full_rows ? sw : 1 + rng() % 80, h = 1 + rng() % 30;
        const bool keyed = rng() % 2;
        const uint8_t key = static_cast<uint8_t>(rng() % 3 == 0 ? 255 : rng() % 4);
        const int mode = rng() % 4;
        test_screen origin(w, h), s(sw, sh), t(sw, sh);
        auto pick = [&]() -> uint8_t {
            switch (mode) {
            case 0: return static_cast<uint8_t>(rng());
            case 1: return static_cast<uint8_t>(rng() % 4);
            case 2: return rng() % 9 ? key : static_cast<uint8_t>(rng());
            default: return static_cast<uint8_t>(key ^ (1 + rng() % 255));
            }
        };
        for (size_t i = 0; i < origin.size(); i++)
            origin.pixels()[i] = pick();
        for (size_t i = 0; i < s.size(); i++)
            s.pixels()[i] = pick();
        fill_random(t, rng);
        qv_gmode8(keyed ? key : -1, 0, 0, 0);
        ASSERT_EQ(keep_at(origin, 17, 0, 0, w, h), 0);

        const int32_t kx = full_rows ? 0 : static_cast<int32_t>(rng() % 160) - 80;
        const int32_t ky = static_cast<int32_t>(rng() % 60) - 30;
        std::vector<uint8_t> want = slot_bytes(17, static_cast<size_t>(w) * h);
        s.rec.pos_x = kx;
        s.rec.pos_y = ky;
        plain_keep(want, w, h, s.rec);
        ASSERT_EQ(keep_at(s, 17, kx, ky, w, h), 0);
        ASSERT_EQ(slot_bytes(17, want.size()), want) << "keep, round " << round;

        const int32_t rx = full_rows ? 0 : static_cast<int32_t>(rng() % 160) - 80;
        const int32_t ry = static_cast<int32_t>(rng() % 60) - 30;
        test_screen expect(sw, sh);
        memcpy(expect.pixels(), t.pixels(), t.size());
        expect.rec.pos_x = rx;
        expect.rec.pos_y = ry;
        plain_return(expect.rec, want, w, h, keyed, key);
        ASSERT_EQ(return_at(t, 17, rx, ry), 0);
        ASSERT_EQ(screen_bytes(t), screen_bytes(expect)) << "return, round " << round;
        ASSERT_TRUE(t.guards_intact() && s.guards_intact());
    }
}
