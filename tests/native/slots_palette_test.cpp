/* slots_palette_test.cpp: installing a slot's palette on a screen, as the
 * platform sees it, and palette carry through keep and draw-back. */
#include <string.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "plat_fake.h"
#include "slots/slots.h"
#include "slots_readback.h"

// Drives palette installs against a recording fake of the platform and checks both the calls made
// and the bytes left behind. One set of generated red, green, blue triplets is the input; two
// converters turn the same set into the layouts expected in the screen's colour table and in the
// logical palette. The tests share the global fake, so the log is reset before any step whose
// calls are to be judged alone. Pointers are compared by their low 32 bits.
static uint32_t addr(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Each channel follows its own rule, so swapped channels or shifted entries show up. For seed 1,
// entry 100 is red 101, green 155 and blue 307 mod 256 = 51. Green is the same for every seed; red
// and blue tell two sets apart.
static std::vector<uint8_t> triplets(int seed)
{
    std::vector<uint8_t> rgb(768);
    for (int i = 0; i < 256; i++) {
        rgb[3 * i] = static_cast<uint8_t>(i + seed);
        rgb[3 * i + 1] = static_cast<uint8_t>(255 - i);
        rgb[3 * i + 2] = static_cast<uint8_t>(i * 3 + seed * 7);
    }
    return rgb;
}

static void expect_log(const std::vector<fake_call> &want)
{
    // The size check comes first because the loop indexes the log by the length of want. A failed
    // ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(fake.log.size(), want.size()) << ::testing::PrintToString(fake_names());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(fake.log[i].name, want[i].name) << "call " << i;
        EXPECT_EQ(fake.log[i].args, want[i].args) << "call " << i << " " << want[i].name;
    }
}

/* The colour table as RGBQUADs (blue, green, red, 0) and the LOGPALETTE
 * (version 0x300, 256 entries of red, green, blue, PC_NOCOLLAPSE). */
static std::vector<uint8_t> rgbquads_of(const std::vector<uint8_t> &rgb)
{
    std::vector<uint8_t> q;
    for (int i = 0; i < 256; i++)
        q.insert(q.end(), {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0});
    return q;
}

static std::vector<uint8_t> logpalette_of(const std::vector<uint8_t> &rgb)
{
    // Both header fields are little-endian 16-bit words: 00 03 reads 0x300 and 00 01 reads 0x100,
    // which is 256.
    std::vector<uint8_t> p = {0x00, 0x03, 0x00, 0x01};
    for (int i = 0; i < 256; i++)
        p.insert(p.end(), {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 4});
    return p;
}

TEST(ApplyPalette, ReplacesTheColourTableAndTheLogicalPalette)
{
    test_screen s(4, 4);
    s.rec.mem_dc = 0x77;
    fake.selected_palette[0x77] = 0x55; /* what the DC held before the library came */
    const std::vector<uint8_t> first = triplets(1), second = triplets(2);

    apply_palette(&s.rec, 256, first.data());
    // The address given to CreatePalette is not known here, so it is taken from the log itself and
    // in effect left unchecked. The size guard is needed because this list is built before
    // expect_log compares the lengths. The last value of SelectPalette is the palette it
    // displaced.
    expect_log({{"SetDIBColorTable", {0x77, 0, 256, addr(s.rec.pal_table)}},
                {"CreatePalette", {fake.log.size() > 1 ? fake.log[1].args[0] : 0, 0x300, 256, 0x1000}},
                {"SelectPalette", {0x77, 0x1000, 1, 0x55}}});
    EXPECT_EQ(fake.created_palettes.at(0), logpalette_of(first));
    EXPECT_EQ(fake.color_tables.at(0), rgbquads_of(first));
    EXPECT_EQ(std::vector<uint8_t>(s.rec.pal_table, s.rec.pal_table + 1024), rgbquads_of(first));
    EXPECT_EQ(s.rec.pal_handle, 0x1000u);
    EXPECT_EQ(s.rec.pal_prev, 0x55u);
    EXPECT_EQ(s.rec.pal_count, 256);

    /* The second install puts the old palette back, deletes the library's,
     * and selects the new one in its place. */
    fake_reset();
    // A different handle from the first install's 0x1000, so that a stale pal_handle cannot pass
    // for the new one.
    fake.next_handle = 0x2000;
    fake.selected_palette[0x77] = 0x1000;
    // Cleared so that the 256 checked below must come from the second install.
    s.rec.pal_count = 0;
    apply_palette(&s.rec, 256, second.data());
    expect_log({{"SelectPalette", {0x77, 0x55, 1, 0x1000}},
                {"DeleteObject", {0x1000}},
                {"SetDIBColorTable", {0x77, 0, 256, addr(s.rec.pal_table)}},
                {"CreatePalette", {fake.log.size() > 3 ? fake.log[3].args[0] : 0, 0x300, 256, 0x2000}},
                {"SelectPalette", {0x77, 0x2000, 1, 0x55}}});
    EXPECT_EQ(fake.created_palettes.at(0), logpalette_of(second));
    EXPECT_EQ(s.rec.pal_handle, 0x2000u);
    // Still 0x55, not 0x1000: the old palette went back into the DC before the new one was
    // selected, so it is again the one displaced.
    EXPECT_EQ(s.rec.pal_prev, 0x55u);
    EXPECT_EQ(s.rec.pal_count, 256);
    EXPECT_TRUE(s.guards_intact());
}

TEST(ApplyPalette, LeavesTheColourTableOfAScreenWithoutPalette)
{
    test_screen s(4, 4);
    s.rec.pal_mode = 0;
    s.rec.mem_dc = 0x78;
    s.set_colour(9, 1, 2, 3);
    const std::vector<uint8_t> table(s.rec.pal_table, s.rec.pal_table + 1024);
    apply_palette(&s.rec, 256, triplets(3).data());
    // With pal_mode 0 only SetDIBColorTable drops out; the logical palette is still created and
    // selected.
    EXPECT_EQ(fake_names(), (std::vector<std::string>{"CreatePalette", "SelectPalette"}));
    EXPECT_EQ(std::vector<uint8_t>(s.rec.pal_table, s.rec.pal_table + 1024), table);
    EXPECT_EQ(fake.created_palettes.at(0), logpalette_of(triplets(3)));
    EXPECT_EQ(s.rec.pal_count, 256);
}

/* Each row: palette carry at a first keep (screen colours A), at an
 * optional second keep (colours B) and at the draw-back; which colours, if
 * any, the draw-back installs and hands over. */
TEST(SlotPalette, CarriedByKeepAndInstalledByReturn)
{
    struct {
        const char *what;
        int32_t carry_keep1, carry_keep2, carry_return; /* carry_keep2 -99: no second keep */
        int installed;                                  /* 0 none, 1 colours A, 2 colours B */
    } rows[] = {
        /* clang-format off */
        {"on at keep and return", 1, -99, 1, 1},
        {"on at keep, off at return", 1, -99, 0, 0},
        {"on at keep, 2 at return is off", 1, -99, 2, 0},
        {"saved by an earlier keep, kept off since", 1, 0, 1, 1},
        {"overwritten by a later keep", 1, 1, 1, 2},
        {"never saved", 0, -99, 1, 0},
        {"2 at keep saves nothing", 2, -99, 1, 0},
        /* clang-format on */
    };
    const std::vector<uint8_t> a = triplets(4), b = triplets(5);
    for (auto &r : rows) {
        // Slot 12 serves every row, so colours saved by one row must not reach the next; "never
        // saved" depends on this.
        fresh_module();
        test_screen src(5, 3), dst(6, 6, 1);
        std::mt19937 rng(6);
        fill_random(src, rng);
        memcpy(src.rec.pal_table, rgbquads_of(a).data(), 1024);
        qv_gmode8(-1, r.carry_keep1, 0, 0);
        ASSERT_EQ(qv_gkeep8(src.word(), 12, 0, 0), 0);
        // The second keep goes to the same slot with colours B on the screen. With carry 0 the
        // slot still holds A; with carry 1 B replaces it.
        if (r.carry_keep2 != -99) {
            memcpy(src.rec.pal_table, rgbquads_of(b).data(), 1024);
            qv_gmode8(-1, r.carry_keep2, 0, 0);
            ASSERT_EQ(qv_gkeep8(src.word(), 12, 0, 0), 0);
        }
        qv_gmode8(-1, r.carry_return, 0, 0);
        dst.rec.mem_dc = 0x99;
        const std::vector<uint8_t> table(dst.rec.pal_table, dst.rec.pal_table + 1024);
        // Eight bytes beyond the 768 of the triplets, filled with a pattern, reveal a write past
        // the end.
        std::vector<uint8_t> buffer(768 + 8, 0x5A);
        // Reset after the keeps, so that the log holds the draw-back's calls alone.
        fake_reset();
        ASSERT_EQ(qv_grtn8(dst.word(), 12, 0, word_of(buffer.data())), 0) << r.what;
        EXPECT_EQ(dst.at(0, 0), src.at(0, 0)) << r.what; /* the pixels are drawn either way */
        if (r.installed == 0) {
            EXPECT_EQ(buffer, std::vector<uint8_t>(776, 0x5A)) << r.what;
            EXPECT_TRUE(fake.log.empty()) << r.what;
            EXPECT_EQ(std::vector<uint8_t>(dst.rec.pal_table, dst.rec.pal_table + 1024), table) << r.what;
            continue;
        }
        const std::vector<uint8_t> &want = r.installed == 1 ? a : b;
        // The caller's buffer gets the colours as red, green, blue triplets, while the screen's
        // table gets the same colours as RGBQUADs.
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 768), want) << r.what;
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 768, buffer.end()), std::vector<uint8_t>(8, 0x5A)) << r.what;
        EXPECT_EQ(std::vector<uint8_t>(dst.rec.pal_table, dst.rec.pal_table + 1024), rgbquads_of(want)) << r.what;
        // Three calls, not the five of a repeated install, since this screen has no earlier
        // library palette to deselect and delete.
        EXPECT_EQ(fake_names(), (std::vector<std::string>{"SetDIBColorTable", "CreatePalette", "SelectPalette"}))
            << r.what;
        EXPECT_EQ(fake.created_palettes.at(0), logpalette_of(want)) << r.what;
        EXPECT_EQ(dst.rec.pal_count, 256) << r.what;
        EXPECT_TRUE(dst.guards_intact());
    }
}
