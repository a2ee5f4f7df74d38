/* slots_paths_test.cpp: every processor path this machine runs gives the
 * pixels, results and slot state of the plain forms: keep and draw-back at
 * edges and odd widths, keyed runs, turned draws at the exact quarter turns
 * and between them, and the compressed form both ways. */
#include <string.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "dll/cpu_select.h"
#include "slots/slots.h"
#include "slots_readback.h"
#include "slots_plain.h"

/* each_path: fn(path) with the library switched to every path the machine
 * supports, then back to the best. */
template <typename F> static void each_path(F fn)
{
    const int best = cpu_detect();
    for (int path = cpu_sse2; path <= best; path++) {
        ASSERT_EQ(cpu_select(path), path);
        SCOPED_TRACE(cpu_path_name(path));
        fn(path);
    }
    cpu_select(best);
}

/* keyed_fill: pixels mostly from a few values, so that the key comes in
 * runs of every length and alone, the rest random. */
static void keyed_fill(uint8_t *p, size_t n, std::mt19937 &rng, uint8_t key)
{
    size_t i = 0;
    while (i < n) {
        const size_t run = 1 + rng() % 40;
        const int kind = static_cast<int>(rng() % 3);
        for (size_t j = 0; j < run && i < n; j++, i++)
            p[i] = kind == 0 ? key : static_cast<uint8_t>(kind == 1 ? rng() : key ^ (rng() % 2));
    }
}

TEST(SlotPaths, KeepAndDrawBackMatchThePlainForms)
{
    each_path([](int) {
        std::mt19937 rng(1201);
        for (int round = 0; round < 400; round++) {
            const int32_t sw = 1 + static_cast<int32_t>(rng() % 150), sh = 1 + static_cast<int32_t>(rng() % 40);
            const int32_t w = 1 + static_cast<int32_t>(rng() % (round % 4 == 0 ? 200 : 70));
            const int32_t h = 1 + static_cast<int32_t>(rng() % 30);
            test_screen s(sw, sh), from(sw, sh);
            fill_random(from, rng);
            /* positions around and across every edge */
            from.rec.pos_x = static_cast<int32_t>(rng() % (sw + w + 2)) - w - 1;
            from.rec.pos_y = static_cast<int32_t>(rng() % (sh + h + 2)) - h - 1;
            if (round % 8 == 0)
                from.rec.pos_x = from.rec.pos_y = 0;
            const int k = static_cast<int>(rng() % 256);
            std::vector<uint8_t> slot(static_cast<size_t>(w) * h);
            { /* a refill in place: slot pixels off the screen keep their values */
                test_screen old(w, h);
                fill_random(old, rng);
                ASSERT_EQ(qv_gkeep8(old.word(), k, 0, 0), 0);
                memcpy(slot.data(), old.pixels(), slot.size());
            }
            ASSERT_EQ(qv_gkeep8(from.word(), k, w, h), 0);
            plain_keep(slot, w, h, from.rec);
            ASSERT_EQ(slot_bytes(k, slot.size()), slot) << "keep " << w << " x " << h << " round " << round;

            const bool keyed = round % 3 != 0;
            const uint8_t key = static_cast<uint8_t>(rng());
            keyed_fill(slot.data(), slot.size(), rng, key);
            memcpy(slot_state.slot_table[k].pixels, slot.data(), slot.size());
            qv_gmode8(keyed ? key : -1, 0, 0, 0);
            fill_random(s, rng);
            s.rec.pos_x = static_cast<int32_t>(rng() % (sw + w + 2)) - w - 1;
            s.rec.pos_y = static_cast<int32_t>(rng() % (sh + h + 2)) - h - 1;
            if (round % 5 == 0 && w <= sw && h <= sh)
                s.rec.pos_x = s.rec.pos_y = 0;
            test_screen want(sw, sh);
            memcpy(want.pixels(), s.pixels(), s.size());
            want.rec.pos_x = s.rec.pos_x;
            want.rec.pos_y = s.rec.pos_y;
            ASSERT_EQ(qv_grtn8(s.word(), k, 0, 0), 0);
            plain_return(want.rec, slot, w, h, keyed, key);
            ASSERT_EQ(screen_bytes(s), screen_bytes(want)) << "draw-back " << w << " x " << h << " on " << sw << " x "
                                                           << sh << " at " << s.rec.pos_x << "," << s.rec.pos_y;
            ASSERT_TRUE(s.guards_intact());
        }
    });
}

/* Keyed draw-backs of every width from 1 to 72 (each value mod 16 and 32,
 * rows of exactly 16 and 32 among them), with index 0 transparent and with
 * another index: wholly on the screen, cut by each of its edges, and as
 * whole rows of both, drawn as one block. */
TEST(SlotPaths, KeyedDrawBackAtEveryWidthMatchesThePlainForm)
{
    each_path([](int) {
        std::mt19937 rng(1210);
        for (const uint8_t key : {uint8_t{0}, uint8_t{0x5A}}) {
            qv_gmode8(key, 0, 0, 0);
            for (int32_t w = 1; w <= 72; w++) {
                const int32_t h = w % 4 == 0 ? 32 : 1 + static_cast<int32_t>(rng() % 24);
                test_screen img(w, h);
                keyed_fill(img.pixels(), img.size(), rng, key);
                ASSERT_EQ(qv_gkeep8(img.word(), 9, 0, 0), 0);
                const std::vector<uint8_t> slot = screen_bytes(img);
                const int32_t cut_x = w > 1 ? 1 + static_cast<int32_t>(rng() % (w - 1)) : 0;
                const int32_t cut_y = h > 1 ? 1 + static_cast<int32_t>(rng() % (h - 1)) : 0;
                const int32_t sw = 100, sh = 50;
                const struct {
                    int32_t sw, sh, x, y;
                } places[] = {{sw, sh, 3, 5},
                              {sw, sh, -cut_x, 5},
                              {sw, sh, sw - w + cut_x, 5},
                              {sw, sh, 3, -cut_y},
                              {sw, sh, 3, sh - h + cut_y},
                              {sw, sh, -cut_x, -cut_y},
                              {w, h, 0, 0},
                              {w, 2 * h, 0, h}};
                for (const auto &p : places) {
                    test_screen s(p.sw, p.sh), want(p.sw, p.sh);
                    fill_random(s, rng);
                    memcpy(want.pixels(), s.pixels(), s.size());
                    s.rec.pos_x = want.rec.pos_x = p.x;
                    s.rec.pos_y = want.rec.pos_y = p.y;
                    ASSERT_EQ(qv_grtn8(s.word(), 9, 0, 0), 0);
                    plain_return(want.rec, slot, w, h, true, key);
                    ASSERT_EQ(screen_bytes(s), screen_bytes(want))
                        << "key " << int{key} << ", " << w << " x " << h << " on " << p.sw << " x " << p.sh << " at "
                        << p.x << "," << p.y;
                    ASSERT_TRUE(s.guards_intact());
                }
            }
        }
        qv_gfree8(9, 9, 0, 0);
    });
}

/* Whole screens of two megabytes, past the size from which a block may be
 * moved by the processor's string copy, kept and drawn back opaquely. */
TEST(SlotPaths, WholeScreensPastTheCachesMatchThePlainForms)
{
    each_path([](int) {
        std::mt19937 rng(1209);
        for (const int32_t w : {1920, 1031}) {
            const int32_t h = 1080;
            test_screen from(w, h), s(w, h), want(w, h);
            fill_random(from, rng);
            qv_gmode8(-1, 0, 0, 0);
            ASSERT_EQ(qv_gkeep8(from.word(), 7, 0, 0), 0);
            std::vector<uint8_t> slot(static_cast<size_t>(w) * h);
            plain_keep(slot, w, h, from.rec);
            ASSERT_EQ(slot_bytes(7, slot.size()), slot) << "keep " << w;
            fill_random(s, rng);
            memcpy(want.pixels(), s.pixels(), s.size());
            ASSERT_EQ(qv_grtn8(s.word(), 7, 0, 0), 0);
            plain_return(want.rec, slot, w, h, false, 0);
            ASSERT_EQ(screen_bytes(s), screen_bytes(want)) << "draw-back " << w;
            ASSERT_TRUE(s.guards_intact());
        }
        qv_gfree8(7, 7, 0, 0);
    });
}

/* Turned draws at the quarter turns (tiled copies) and at any other angle,
 * slots of odd and even sides, centres inside and outside the slot, the
 * square across the screen's edges. */
TEST(SlotPaths, TurnedDrawsMatchThePlainFormula)
{
    each_path([](int) {
        std::mt19937 rng(1202);
        const int32_t angles[] = {0, 256, 512, 768, 1, 255, 257, 511, 767, 1023, 105, 128};
        for (int round = 0; round < 300; round++) {
            const int32_t w = 1 + static_cast<int32_t>(rng() % (round % 3 == 0 ? 90 : 40));
            const int32_t h = 1 + static_cast<int32_t>(rng() % (round % 3 == 1 ? 90 : 40));
            const int32_t sw = 20 + static_cast<int32_t>(rng() % 140), sh = 20 + static_cast<int32_t>(rng() % 120);
            const int32_t a = round < 240 ? angles[round % 12] : static_cast<int32_t>(rng() % 1024);
            const bool keyed = round % 2 == 0;
            const uint8_t key = static_cast<uint8_t>(rng());
            test_screen img(w, h);
            keyed_fill(img.pixels(), img.size(), rng, key);
            const int k = static_cast<int>(rng() % 256);
            ASSERT_EQ(qv_gkeep8(img.word(), k, 0, 0), 0);
            const std::vector<uint8_t> slot = screen_bytes(img);
            const int32_t cx =
                round % 5 == 0 ? static_cast<int32_t>(rng() % 200) - 100 : static_cast<int32_t>(rng() % w);
            const int32_t cy =
                round % 7 == 0 ? static_cast<int32_t>(rng() % 200) - 100 : static_cast<int32_t>(rng() % h);
            ASSERT_EQ(qv_rotset8(k, cx, cy, 0), 0);
            qv_gmode8(keyed ? key : -1, 0, 0, 0);
            test_screen s(sw, sh), want(sw, sh);
            fill_random(s, rng);
            memcpy(want.pixels(), s.pixels(), s.size());
            s.rec.pos_x = want.rec.pos_x = static_cast<int32_t>(rng() % (sw + 80)) - 40;
            s.rec.pos_y = want.rec.pos_y = static_cast<int32_t>(rng() % (sh + 80)) - 40;
            ASSERT_EQ(qv_grot8(s.word(), a, 0, 0), 0);
            plain_rotate(want.rec, slot, w, h, cx, cy, rot_state.rot_radius, a, keyed, key);
            ASSERT_EQ(screen_bytes(s), screen_bytes(want))
                << w << " x " << h << " centre " << cx << "," << cy << " angle " << a << " at " << s.rec.pos_x << ","
                << s.rec.pos_y << (keyed ? " keyed" : "");
            ASSERT_TRUE(s.guards_intact());
        }
    });
}

/* The compressed form of images of every length mod 16 and of kinds that
 * make long runs, no runs and runs across the 1024-byte steps, against the
 * form made nibble by nibble, and back. */
TEST(SlotPaths, CompressedFormMatchesThePlainForm)
{
    each_path([](int) {
        std::mt19937 rng(1203);
        for (int round = 0; round < 260; round++) {
            const int32_t n = round < 64 ? 1 + round : 1 + static_cast<int32_t>(rng() % (round % 4 == 0 ? 9000 : 600));
            std::vector<uint8_t> pixels(n);
            const int kind = round % 5;
            uint8_t run = static_cast<uint8_t>(rng());
            for (auto &p : pixels) {
                switch (kind) {
                case 0: p = static_cast<uint8_t>(rng()); break;
                case 1: p = static_cast<uint8_t>(0x11 * (rng() % 3)); break;
                case 2:
                    p = rng() % 300 == 0 ? static_cast<uint8_t>(rng()) : run;
                    run = p;
                    break;
                case 3: p = static_cast<uint8_t>(rng() % 2 ? 0x10 : 0x01); break;
                default: p = rng() % 8 == 0 ? static_cast<uint8_t>(rng()) : 0x44; break;
                }
            }
            const std::vector<uint8_t> want = plain_encode(pixels);
            std::vector<uint8_t> form(n + n / 4 + 5 + 16, 0xCC), back(n + 16, 0xCC);
            ASSERT_EQ(encode_nibbles(pixels.data(), n, form.data()), static_cast<int32_t>(want.size())) << n;
            ASSERT_EQ(std::vector<uint8_t>(form.begin(), form.begin() + want.size()), want) << n << " kind " << kind;
            for (size_t i = n + n / 4 + 5; i < form.size(); i++)
                ASSERT_EQ(form[i], 0xCC) << n << ": written past the room";
            ASSERT_EQ(decode_nibbles(want.data(), back.data()), n);
            ASSERT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + n), pixels) << n << " kind " << kind;
            for (size_t i = n; i < back.size(); i++)
                ASSERT_EQ(back[i], 0xCC) << n << ": written past the pixels";
        }
    });
}

/* no_repeat_nibbles: n pixel bytes none of whose nibbles repeats the one
 * before it, the longest form there is: it fills the room to its last
 * byte. */
static std::vector<uint8_t> no_repeat_nibbles(int32_t n, std::mt19937 &rng)
{
    std::vector<uint8_t> pixels(n);
    int prev = 16;
    for (auto &p : pixels) {
        int hi, lo;
        do
            hi = static_cast<int>(rng() % 16);
        while (hi == prev);
        do
            lo = static_cast<int>(rng() % 16);
        while (lo == hi);
        p = static_cast<uint8_t>(hi << 4 | lo);
        prev = lo;
    }
    return pixels;
}

/* Short images, with the form in a block of exactly the room and the
 * pixels in one of exactly n bytes, so that any write or read past them
 * is caught: every length up to 80 (all of n mod 4 and of n mod 16, and
 * the sizes below one group), each with no repeat at all, then with one
 * repeated nibble at every place (the stream ends on every offset, and a
 * half byte is pending at every place of a group), and with all nibbles
 * repeating but one. */
TEST(SlotPaths, ShortFormsAtTheEdgesOfTheRoomMatchThePlainForm)
{
    each_path([](int) {
        std::mt19937 rng(1204);
        for (int32_t n = 1; n <= 80; n++) {
            std::vector<std::vector<uint8_t>> images = {no_repeat_nibbles(n, rng)};
            for (int32_t i = 1; i < 2 * n; i++) {
                std::vector<uint8_t> p = no_repeat_nibbles(n, rng);
                const int v = (i % 2) ? p[i / 2] >> 4 : p[(i - 1) / 2] & 15; /* nibble i - 1 */
                p[i / 2] = static_cast<uint8_t>((i % 2) ? (p[i / 2] & 0xF0) | v : (v << 4) | (p[i / 2] & 15));
                images.push_back(p);
                std::vector<uint8_t> flat(n, 0x77);
                flat[i / 2] = static_cast<uint8_t>((i % 2) ? 0x75 : 0x57);
                images.push_back(flat);
            }
            for (const auto &pixels : images) {
                const std::vector<uint8_t> want = plain_encode(pixels);
                std::vector<uint8_t> form(n + n / 4 + 5), back(n);
                ASSERT_EQ(encode_nibbles(pixels.data(), n, form.data()), static_cast<int32_t>(want.size())) << n;
                ASSERT_EQ(std::vector<uint8_t>(form.begin(), form.begin() + want.size()), want) << n;
                ASSERT_EQ(decode_nibbles(want.data(), back.data()), n);
                ASSERT_EQ(back, pixels) << n;
            }
        }
    });
}
