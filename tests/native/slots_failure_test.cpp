/* slots_failure_test.cpp: a slot command that cannot have its memory
 * changes nothing. Every allocation that a keep, a compression, a
 * decompression or an emptying makes is failed in turn, and the slot is
 * compared with the slot as it was: its record byte for byte, the bytes its
 * buffers hold, and what every command shows of it. */
#include <string.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "fixture.h"
#include "base/heap.h"
#include "plat_fake.h"
#include "slots_readback.h"
#include "slots_plain.h"

namespace {

/* slot_snapshot: slot k's record, and what its buffers hold: the plain pixels
 * or the compressed form, and the saved palette. */
struct slot_snapshot {
    slot_rec rec;
    std::vector<uint8_t> pixels, pal;
};

slot_snapshot state_of(int k)
{
    slot_snapshot st;
    st.rec = slot_state.slot_table[k];
    if (st.rec.kept == 1)
        st.pixels = st.rec.encoded == 1 ? form_of(k) : slot_bytes(k, static_cast<size_t>(st.rec.w) * st.rec.h);
    if (st.rec.has_pal == 1)
        st.pal.assign(st.rec.pal, st.rec.pal + 768);
    return st;
}

bool same_state(const slot_snapshot &a, const slot_snapshot &b)
{
    return memcmp(&a.rec, &b.rec, sizeof a.rec) == 0 && a.pixels == b.pixels && a.pal == b.pal;
}

/* slot_view: what the commands show of slot k. A straight draw with palette
 * carry on (its result, the pixels, the palette handed back, the colour
 * table, the platform calls and the logical palettes made), two turned draws after rotset8, then a
 * compression and a decompression (their results and the pixels left).
 * Taking it changes the slot. */
struct slot_view {
    int32_t drawn_result, radius, turned_result[2], encode_result, decode_result;
    std::vector<uint8_t> drawn, pal_out, colours, turned, restored;
    std::vector<std::string> calls;
    std::vector<std::vector<uint8_t>> palettes;
};

slot_view view_of(int k)
{
    slot_view v;
    test_screen s(12, 10, 0x5A);
    s.rec.pos_x = 2;
    s.rec.pos_y = 1;
    std::vector<uint8_t> pal_out(768, 0x77);
    qv_gmode8(-1, 1, 0, 0);
    fake_reset();
    v.drawn_result = qv_grtn8(s.word(), k, 0, word_of(pal_out.data()));
    v.drawn = screen_bytes(s);
    v.pal_out = pal_out;
    v.colours.assign(s.rec.pal_table, s.rec.pal_table + 1024);
    v.calls = fake_names();
    v.palettes = fake.created_palettes;
    test_screen t(16, 16, 0x5A);
    t.rec.pos_x = t.rec.pos_y = 8;
    qv_rotset8(k, 2, 1, 0);
    v.radius = rot_state.rot_radius;
    v.turned_result[0] = qv_grot8(t.word(), 0, 0, 0);
    v.turned_result[1] = qv_grot8(t.word(), 300, 0, 0);
    v.turned = screen_bytes(t);
    v.encode_result = qv_gencode8(k, 0, 0, 0);
    v.decode_result = qv_gdecode8(k, 0, 0, 0);
    if (slot_state.slot_table[k].kept == 1 && slot_state.slot_table[k].encoded == 0)
        v.restored = slot_bytes(k, static_cast<size_t>(slot_state.slot_table[k].w) * slot_state.slot_table[k].h);
    return v;
}

/* view_difference: the parts of two views that differ, "" when none. */
std::string view_difference(const slot_view &a, const slot_view &b)
{
    std::string d;
    auto note = [&d](bool same, const char *what) {
        if (!same)
            d += std::string(d.empty() ? "" : ", ") + what;
    };
    note(a.drawn_result == b.drawn_result, "grtn8 result");
    note(a.drawn == b.drawn, "pixels drawn by grtn8");
    note(a.pal_out == b.pal_out, "palette handed back");
    note(a.colours == b.colours, "colour table installed");
    note(a.calls == b.calls, "platform calls of grtn8");
    note(a.palettes == b.palettes, "logical palettes made by grtn8");
    note(a.radius == b.radius, "rotset8 radius");
    note(a.turned_result[0] == b.turned_result[0] && a.turned_result[1] == b.turned_result[1], "grot8 results");
    note(a.turned == b.turned, "pixels drawn by grot8");
    note(a.encode_result == b.encode_result, "gencode8 result");
    note(a.decode_result == b.decode_result, "gdecode8 result");
    note(a.restored == b.restored, "pixels after gencode8 and gdecode8");
    return d;
}

/* The screens slots are kept from: an image to fill a slot with first, and
 * another, with other colours, for the keep under test. */
struct sources {
    test_screen first{9, 8}, second{9, 8};
    sources()
    {
        std::mt19937 rng(31);
        fill_random(first, rng, 7);
        fill_random(second, rng);
        for (int i = 0; i < 256; i++) {
            first.set_colour(i, static_cast<uint8_t>(i), static_cast<uint8_t>(3 * i), 9);
            second.set_colour(i, 200, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(5 * i));
        }
    }
};

/* What slot k holds before the command under test. */
enum slot_kind { never_kept, emptied, plain, plain_pal, compressed, compressed_pal };
const char *const kind_names[] = {"never kept",         "emptied",    "plain",
                                  "plain with palette", "compressed", "compressed with palette"};

void prepare(sources &src, int k, slot_kind kind)
{
    if (kind == never_kept)
        return;
    const bool pal = kind == plain_pal || kind == compressed_pal || kind == emptied;
    qv_gmode8(-1, pal ? 1 : 0, 0, 0);
    src.first.rec.pos_x = 2;
    src.first.rec.pos_y = 3;
    ASSERT_EQ(qv_gkeep8(src.first.word(), k, 5, 4), 0);
    if (kind == emptied) {
        ASSERT_EQ(qv_gfree8(k, k, 0, 0), 0);
    }
    if (kind == compressed || kind == compressed_pal) {
        ASSERT_EQ(qv_gencode8(k, 0, 0, 0), 0);
    }
}

/* fail_each_allocation: runs `command` on a freshly prepared module with
 * its first, second, ... allocation failing, until a run makes no more
 * allocations than were allowed; each failed run must report `fails_with`
 * and leave every slot, the heap's count of the library's blocks and the
 * commands' view of slot k as they were. The last run must succeed. The
 * number of allocations the command made. */
int fail_each_allocation(const std::string &what, int k, const std::function<void()> &set_up,
                         const std::function<int32_t()> &command, int32_t fails_with)
{
    fresh_module();
    set_up();
    const slot_view want = view_of(k);
    for (int fail_at = 0; fail_at < 8; fail_at++) {
        fresh_module();
        set_up();
        const slot_snapshot before = state_of(k);
        std::vector<uint8_t> table(sizeof slot_state.slot_table);
        memcpy(table.data(), slot_state.slot_table, sizeof slot_state.slot_table);
        const int64_t blocks = heap_live_blocks, bytes = heap_live_bytes;
        heap_fail_countdown = fail_at;
        const int32_t r = command();
        const bool failed = heap_fail_countdown == -1;
        heap_fail_countdown = -1;
        if (!failed) {
            EXPECT_EQ(r, 0) << what << ": the run without a failure";
            return fail_at;
        }
        const std::string run = what + ", allocation " + std::to_string(fail_at) + " failing";
        EXPECT_EQ(r, fails_with) << run;
        EXPECT_TRUE(same_state(state_of(k), before)) << run;
        EXPECT_EQ(memcmp(table.data(), slot_state.slot_table, sizeof slot_state.slot_table), 0)
            << run << ": the slot table changed";
        EXPECT_EQ(heap_live_blocks, blocks) << run << ": blocks left behind";
        EXPECT_EQ(heap_live_bytes, bytes) << run;
        EXPECT_EQ(view_difference(view_of(k), want), "") << run;
    }
    ADD_FAILURE() << what << ": still allocating after 8 allocations";
    return -1;
}

} // namespace

/* Every kind of slot, kept into with and without palette carry, at its own
 * size, at a new size and as the whole screen. A keep allocates a palette
 * block when it saves a palette into a slot without one, and resizes the
 * pixel buffer unless the slot holds a plain image of the same size. */
TEST(SlotFailure, AKeepThatCannotHaveItsMemoryLeavesTheSlotAsItWas)
{
    sources src;
    const int k = 7;
    struct {
        const char *what;
        int32_t x, y, w, h;
    } keeps[] = {
        {"same size", 1, 2, 5, 4},
        {"new size", 1, 2, 7, 3},
        {"whole screen", 0, 0, 0, 0},
    };
    for (int kind = never_kept; kind <= compressed_pal; kind++) {
        for (int carry = 0; carry <= 1; carry++) {
            for (auto &keep : keeps) {
                const std::string what =
                    std::string(kind_names[kind]) + (carry ? ", carry on, " : ", carry off, ") + keep.what;
                auto set_up = [&]() {
                    prepare(src, k, static_cast<slot_kind>(kind));
                    qv_gmode8(-1, carry, 0, 0);
                };
                auto command = [&]() {
                    src.second.rec.pos_x = keep.x;
                    src.second.rec.pos_y = keep.y;
                    return qv_gkeep8(src.second.word(), k, keep.w, keep.h);
                };
                const int made = fail_each_allocation(what, k, set_up, command, -2);

                fresh_module();
                set_up();
                const slot_snapshot before = state_of(k);
                const int32_t w = keep.w ? keep.w : 9, h = keep.h ? keep.h : 8;
                const bool resized = before.rec.w != w || before.rec.h != h || before.rec.encoded == 1;
                EXPECT_EQ(made, (resized ? 1 : 0) + (carry && before.rec.has_pal != 1 ? 1 : 0)) << what;
                ASSERT_EQ(command(), 0) << what;
                const slot_snapshot after = state_of(k);
                std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
                plain_keep(pixels, w, h, src.second.rec);
                EXPECT_EQ(after.rec.w, w) << what;
                EXPECT_EQ(after.rec.h, h) << what;
                EXPECT_EQ(after.rec.kept, 1) << what;
                EXPECT_EQ(after.rec.encoded, 0) << what;
                EXPECT_EQ(after.pixels, pixels) << what;
                std::vector<uint8_t> pal = before.pal;
                if (carry) {
                    pal.resize(768);
                    for (int i = 0; i < 256; i++) {
                        pal[3 * i] = 200;
                        pal[3 * i + 1] = static_cast<uint8_t>(255 - i);
                        pal[3 * i + 2] = static_cast<uint8_t>(5 * i);
                    }
                }
                EXPECT_EQ(after.pal, pal) << what;
            }
        }
    }
}

/* A compression and a decompression each make a work buffer and resize the
 * slot's buffer; either failing reports 1. */
TEST(SlotFailure, ACompressionThatCannotHaveItsMemoryLeavesTheSlotAsItWas)
{
    sources src;
    const int k = 200;
    struct {
        slot_kind kind;
        bool encode;
    } rows[] = {{plain, true}, {plain_pal, true}, {compressed, false}, {compressed_pal, false}};
    for (auto &r : rows) {
        const std::string what = std::string(r.encode ? "gencode8 of " : "gdecode8 of ") + kind_names[r.kind];
        auto set_up = [&]() { prepare(src, k, r.kind); };
        auto command = [&]() { return r.encode ? qv_gencode8(k, 0, 0, 0) : qv_gdecode8(k, 0, 0, 0); };
        EXPECT_EQ(fail_each_allocation(what, k, set_up, command, -1), 2) << what;

        fresh_module();
        set_up();
        const slot_snapshot before = state_of(k);
        ASSERT_EQ(command(), 0) << what;
        const slot_snapshot after = state_of(k);
        EXPECT_EQ(after.rec.encoded, r.encode ? 1 : 0) << what;
        EXPECT_EQ(after.pixels, r.encode ? plain_encode(before.pixels) : plain_decode(before.pixels)) << what;
        EXPECT_EQ(after.pal, before.pal) << what;
    }
}

/* Emptying slots 10 ... 15, one of each kind, makes two blocks per slot;
 * with the n-th failing, the slots before the failing one are empty and it
 * and the ones after it are exactly as they were, each as every command
 * sees it. No block is left behind but the emptied slots' new ones. */
TEST(SlotFailure, AnEmptyingThatCannotHaveItsMemoryStopsAtAnIntactSlot)
{
    sources src;
    auto set_up = [&]() {
        for (int kind = never_kept; kind <= compressed_pal; kind++)
            prepare(src, 10 + kind, static_cast<slot_kind>(kind));
    };
    fresh_module();
    set_up();
    std::vector<slot_view> kept_views;
    for (int k = 10; k <= 15; k++)
        kept_views.push_back(view_of(k));
    const slot_view empty_view = view_of(16);

    for (int fail_at = 0; fail_at <= 12; fail_at++) {
        fresh_module();
        set_up();
        std::vector<slot_snapshot> before;
        int64_t new_blocks = 0;
        for (int k = 10; k <= 15; k++)
            before.push_back(state_of(k));
        const int failing = 10 + fail_at / 2;
        for (int k = 10; k < failing; k++)
            new_blocks += (slot_state.slot_table[k].pixels == nullptr) + (slot_state.slot_table[k].pal == nullptr);
        const int64_t blocks = heap_live_blocks;
        heap_fail_countdown = fail_at;
        const int32_t r = qv_gfree8(10, 15, 0, 0);
        EXPECT_EQ(heap_fail_countdown, fail_at == 12 ? 0 : -1) << "allocation " << fail_at;
        heap_fail_countdown = -1;
        EXPECT_EQ(r, fail_at == 12 ? 0 : -2) << "allocation " << fail_at;
        EXPECT_EQ(heap_live_blocks, blocks + new_blocks) << "allocation " << fail_at;
        for (int k = 10; k <= 15; k++) {
            const std::string run = "allocation " + std::to_string(fail_at) + " failing, slot " + std::to_string(k);
            if (k < failing) {
                const slot_rec &s = slot_state.slot_table[k];
                EXPECT_TRUE(s.w == 0 && s.h == 0 && s.kept == 0 && s.has_pal == 0) << run;
#if defined(__SANITIZE_ADDRESS__)
                EXPECT_EQ(block_size(s.pixels), 64u) << run;
                EXPECT_EQ(block_size(s.pal), 64u) << run;
#endif
            } else {
                EXPECT_TRUE(same_state(state_of(k), before[k - 10])) << run;
            }
        }
        for (int k = 10; k <= 15; k++)
            EXPECT_EQ(view_difference(view_of(k), k < failing ? empty_view : kept_views[k - 10]), "")
                << "allocation " << fail_at << " failing, slot " << k;
    }
}
