/* slots_compress_test.cpp: the nibble-run form of a slot, byte for byte,
 * round trips, and the failures of both directions. */
#include <string.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "base/heap.h"
#include "slots_readback.h"
#include "slots_plain.h"

/* keep_bytes: slot k holds exactly these bytes in buffer order (w x h). */
static void keep_bytes(int k, int32_t w, int32_t h, const std::vector<uint8_t> &bytes)
{
    // The screen is local to this helper, so later reads of slot k see the slot's own copy and not
    // these pixels.
    test_screen s(w, h);
    // bytes must hold exactly w * h values: a longer vector would write past the screen, and a
    // shorter one would leave part of it unset by the test.
    memcpy(s.pixels(), bytes.data(), bytes.size());
    // Width and height 0 keep the whole screen. A failing ASSERT here returns from the helper
    // only, and the calling test goes on.
    ASSERT_EQ(qv_gkeep8(s.word(), k, 0, 0), 0);
}

TEST(SlotCompress, KnownImagesGiveTheirFormByteForByte)
{
    // A form is the pixel count in four bytes, lowest first, then a map with one bit per nibble
    // from the top bit down, then the nibbles that do not repeat the one before, high half first.
    // In the worked example the nibbles 1 1 1 1 1 2 2 2 2 2 0 5 give the bits 0111 1011 1100,
    // padded to 7B C0, and the stream 1 2 0 5.
    struct {
        const char *what;
        int32_t w, h;
        std::vector<uint8_t> pixels, form;
    } rows[] = {
        /* clang-format off */
        {"worked example", 6, 1, {0x11, 0x11, 0x12, 0x22, 0x22, 0x05}, {0x06, 0, 0, 0, 0x7B, 0xC0, 0x12, 0x05}},
        {"worked example in two rows of buffer order", 3, 2, {0x11, 0x11, 0x12, 0x22, 0x22, 0x05},
         {0x06, 0, 0, 0, 0x7B, 0xC0, 0x12, 0x05}},
        {"one pixel 0x11", 1, 1, {0x11}, {0x01, 0, 0, 0, 0x40, 0x10}},
        {"one pixel 0x10", 1, 1, {0x10}, {0x01, 0, 0, 0, 0x00, 0x10}},
        {"eight pixels 0x33", 8, 1, std::vector<uint8_t>(8, 0x33), {0x08, 0, 0, 0, 0x7F, 0xFF, 0x00, 0x30}},
        {"three pixels 0x00", 3, 1, {0, 0, 0}, {0x03, 0, 0, 0, 0x7C, 0x00}},
        {"four pixels 0x12: larger than plain", 2, 2, std::vector<uint8_t>(4, 0x12),
         {0x04, 0, 0, 0, 0x00, 0x00, 0x12, 0x12, 0x12, 0x12}},
        /* clang-format on */
    };
    for (auto &r : rows) {
        fresh_module();
        keep_bytes(0, r.w, r.h, r.pixels);
        ASSERT_EQ(qv_gencode8(0, 0, 0, 0), 0) << r.what;
        EXPECT_EQ(slot_state.slot_table[0].encoded, 1);
        EXPECT_EQ(slot_bytes(0, r.form.size()), r.form) << r.what;
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ(block_size(slot_state.slot_table[0].pixels), r.form.size()) << r.what; /* fitted to the form */
#endif
        // Decompression works on the form just checked, in the same slot, so each row covers both
        // directions.
        ASSERT_EQ(qv_gdecode8(0, 0, 0, 0), 0) << r.what;
        EXPECT_EQ(slot_state.slot_table[0].encoded, 0);
        EXPECT_EQ(slot_bytes(0, r.pixels.size()), r.pixels) << r.what;
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ(block_size(slot_state.slot_table[0].pixels), r.pixels.size()) << r.what;
#endif
    }
}

/* One value throughout: with equal halves every nibble after the first
 * repeats (one stream byte); with unequal halves none does (b = 2n). */
TEST(SlotCompress, UniformImagesGiveTheShortestAndTheLongestForm)
{
    // Going up to 41 meets every remainder of n / 4 several times, with maps of 1 to 11 bytes.
    for (int32_t n = 1; n <= 41; n++) {
        fresh_module();
        keep_bytes(0, n, 1, std::vector<uint8_t>(n, 0x33));
        ASSERT_EQ(qv_gencode8(0, 0, 0, 0), 0);
        // The map has a spare byte when n is a multiple of 4: for n = 8 the 16 nibbles fill two
        // bytes, yet m is 3.
        const int32_t m = n / 4 + 1;
        std::vector<uint8_t> form = form_of(0);
        EXPECT_EQ(form.size(), static_cast<size_t>(4 + m + 1)) << n;
        // Bit 0 is clear because the first nibble has nothing before it to repeat, and bits from
        // 2n on are padding. For n = 5, bits 1 to 9 are set and 10 to 15 clear.
        for (int32_t i = 0; i < 8 * m; i++)
            EXPECT_EQ((form[4 + i / 8] >> (7 - i % 8)) & 1, (i >= 1 && i < 2 * n) ? 1 : 0) << n << " bit " << i;
        // The single stored nibble 3 sits in the high half, and the unused low half is zero.
        EXPECT_EQ(form.back(), 0x30) << n;

        // Nibbles 1 and 2 alternate, so all of them are stored and the stream is as long as the
        // image: n = 4 gives 4 + 2 + 4 = 10 bytes.
        keep_bytes(1, n, 1, std::vector<uint8_t>(n, 0x12));
        ASSERT_EQ(qv_gencode8(1, 0, 0, 0), 0);
        form = form_of(1);
        EXPECT_EQ(form.size(), static_cast<size_t>(4 + m + n)) << n;
        EXPECT_EQ(std::vector<uint8_t>(form.begin() + 4, form.begin() + 4 + m), std::vector<uint8_t>(m, 0)) << n;
    }
}

/* Random images of many sizes and kinds: the form equals the one made
 * nibble by nibble, and decompression restores every byte; size, kept and
 * the saved palette stay throughout. */
TEST(SlotCompress, RoundTripsRestoreEveryByte)
{
    // The fixed seed makes the same sizes and images on each run, so a failure can be repeated.
    std::mt19937 rng(42);
    std::vector<std::pair<int32_t, int32_t>> sizes = {{1, 1},     {1, 2},    {2, 1},    {3, 1},   {1, 7},
                                                      {640, 480}, {1, 1000}, {1000, 1}, {255, 3}, {32767, 1}};
    for (int i = 0; i < 300; i++)
        sizes.push_back({1 + static_cast<int32_t>(rng() % 64), 1 + static_cast<int32_t>(rng() % 64)});
    // Palette carry has to be on before the keeps, since unchanged() expects a saved palette in
    // the slot.
    qv_gmode8(-1, 1, 0, 0);
    int round = 0;
    for (auto wh : sizes) {
        // The increment happens here, so the first image has kind 0 but goes to slot 1.
        const int kind = round++ % 5;
        test_screen s(wh.first, wh.second);
        s.set_colour(7, 1, 2, round & 255);
        uint8_t run = 0;
        for (size_t i = 0; i < s.size(); i++) {
            switch (kind) {
            case 0: s.pixels()[i] = static_cast<uint8_t>(rng()); break;              /* noise */
            case 1: s.pixels()[i] = static_cast<uint8_t>(0x11 * (rng() % 3)); break; /* equal halves */
            case 2:                                                                  /* runs */
                if (rng() % 8 == 0)
                    run = static_cast<uint8_t>(rng());
                s.pixels()[i] = run;
                break;
            // The halves of one pixel always differ, so a repeat can occur only across a pixel
            // boundary: 0x10 then 0x01 gives 1 0 0 1.
            case 3: s.pixels()[i] = static_cast<uint8_t>(rng() % 2 ? 0x10 : 0x01); break;
            default: s.pixels()[i] = static_cast<uint8_t>(rng() % 16 == 0 ? rng() : 0x44); break;
            }
        }
        // There are 310 images for 256 slots, so the last 54 are kept into slots 1 to 54, which
        // already hold an earlier image.
        const int k = round % 256;
        ASSERT_EQ(qv_gkeep8(s.word(), k, 0, 0), 0);
        const std::vector<uint8_t> plain = screen_bytes(s);
        const std::vector<uint8_t> pal(slot_state.slot_table[k].pal, slot_state.slot_table[k].pal + 768);
        // The record is looked up again at each call, so one lambda serves after both the
        // compression and the decompression.
        auto unchanged = [&]() {
            const slot_rec &slot = slot_state.slot_table[k];
            return slot.w == wh.first && slot.h == wh.second && slot.kept == 1 && slot.has_pal == 1 &&
                   std::vector<uint8_t>(slot.pal, slot.pal + 768) == pal;
        };
        ASSERT_EQ(qv_gencode8(k, 0, 0, 0), 0);
        const std::vector<uint8_t> want = plain_encode(plain);
        ASSERT_EQ(form_of(k), want) << wh.first << " x " << wh.second << " kind " << kind;
        // This checks the reference encoder against its own decoder, so that want is known to
        // describe the image.
        ASSERT_EQ(plain_decode(want), plain);
#if defined(__SANITIZE_ADDRESS__)
        ASSERT_EQ(block_size(slot_state.slot_table[k].pixels), want.size());
#endif
        ASSERT_TRUE(unchanged()) << wh.first << " x " << wh.second;
        ASSERT_EQ(qv_gdecode8(k, 0, 0, 0), 0);
        ASSERT_EQ(slot_bytes(k, plain.size()), plain) << wh.first << " x " << wh.second << " kind " << kind;
        ASSERT_TRUE(unchanged()) << wh.first << " x " << wh.second;
    }
}

TEST(SlotCompress, ReportsEmptyAndWrongState)
{
    EXPECT_EQ(qv_gencode8(3, 0, 0, 0), -1); /* never kept */
    EXPECT_EQ(qv_gdecode8(3, 0, 0, 0), -1);
    keep_bytes(3, 4, 2, std::vector<uint8_t>(8, 0x5A));
    EXPECT_EQ(qv_gdecode8(3, 0, 0, 0), -2); /* plain */
    EXPECT_EQ(qv_gencode8(3, 0, 0, 0), 0);
    const std::vector<uint8_t> form = form_of(3);
    EXPECT_EQ(qv_gencode8(3, 0, 0, 0), -2); /* compressed already */
    // The refused second compression must not have touched the form, which would otherwise be
    // encoded as if it were pixels.
    EXPECT_EQ(form_of(3), form);
    EXPECT_EQ(qv_gdecode8(3, 0, 0, 0), 0);
    EXPECT_EQ(qv_gdecode8(3, 0, 0, 0), -2);
    ASSERT_EQ(qv_gfree8(3, 3, 0, 0), 0);
    // Once freed, the slot reports -1 for empty in both directions, no longer -2 for the wrong
    // state.
    EXPECT_EQ(qv_gencode8(3, 0, 0, 0), -1);
    EXPECT_EQ(qv_gdecode8(3, 0, 0, 0), -1);
}

/* Each direction makes one allocation and one resize; either failing
 * reports 1 and leaves the slot as it was. */
TEST(SlotCompress, AFailedAllocationLeavesTheSlotAsItWas)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> image(96);
    for (auto &b : image)
        b = static_cast<uint8_t>(rng() % 3 * 0x11);
    // 0 fails the first allocation, and 1 lets that one through and fails the resize after it.
    for (int fail_at : {0, 1}) {
        fresh_module();
        keep_bytes(5, 12, 8, image);
        // This copies the record with its pointers, not the buffers, so the later memcmp also
        // demands that the pixel buffer has not moved. The bytes in it are compared separately.
        slot_rec before = slot_state.slot_table[5];
        // Set only after keep_bytes, whose own allocations would otherwise use up the countdown.
        heap_fail_countdown = fail_at;
        // A failed allocation gives the same -1 as an empty slot, so the result alone does not
        // tell them apart.
        EXPECT_EQ(qv_gencode8(5, 0, 0, 0), -1) << "compress, allocation " << fail_at;
        // -1 shows that the planned failure did happen, and that the calls below run with no
        // failure pending.
        EXPECT_EQ(heap_fail_countdown, -1);
        EXPECT_EQ(memcmp(&before, &slot_state.slot_table[5], sizeof before), 0) << "compress, allocation " << fail_at;
        EXPECT_EQ(slot_bytes(5, 96), image);

        ASSERT_EQ(qv_gencode8(5, 0, 0, 0), 0);
        // The snapshot is taken anew because the successful compression changed the record.
        before = slot_state.slot_table[5];
        const std::vector<uint8_t> form = form_of(5);
        heap_fail_countdown = fail_at;
        EXPECT_EQ(qv_gdecode8(5, 0, 0, 0), -1) << "decompress, allocation " << fail_at;
        EXPECT_EQ(heap_fail_countdown, -1);
        EXPECT_EQ(memcmp(&before, &slot_state.slot_table[5], sizeof before), 0) << "decompress, allocation " << fail_at;
        EXPECT_EQ(form_of(5), form);
        ASSERT_EQ(qv_gdecode8(5, 0, 0, 0), 0);
        EXPECT_EQ(slot_bytes(5, 96), image);
    }
}

/* 4096 x 4097 pixels, past 2^24: the count takes all four bytes of the
 * form's head and the map and stream run past 2^22 and 2^24 bytes. Noise,
 * runs and equal halves in turn, in stretches of every length. */
TEST(SlotCompress, AnImageOfMoreThan2To24PixelsRoundTrips)
{
    const int32_t w = 4096, h = 4097;
    test_screen s(w, h);
    std::mt19937 rng(2024);
    uint8_t run = 0;
    int kind = 0;
    for (size_t i = 0; i < s.size(); i++) {
        if (rng() % 4096 == 0)
            kind = rng() % 3;
        switch (kind) {
        case 0: s.pixels()[i] = static_cast<uint8_t>(rng()); break;
        case 1:
            if (rng() % 64 == 0)
                run = static_cast<uint8_t>(rng());
            s.pixels()[i] = run;
            break;
        default: s.pixels()[i] = static_cast<uint8_t>(0x11 * (rng() % 16)); break;
        }
    }
    const std::vector<uint8_t> plain = screen_bytes(s);
    ASSERT_EQ(qv_gkeep8(s.word(), 9, 0, 0), 0);
    ASSERT_EQ(qv_gencode8(9, 0, 0, 0), 0);
    const std::vector<uint8_t> form = form_of(9);
    // 4096 * 4097 = 16781312 = 0x01001000, stored lowest byte first.
    EXPECT_EQ(std::vector<uint8_t>(form.begin(), form.begin() + 4), std::vector<uint8_t>({0x00, 0x10, 0x00, 0x01}));
    // The map takes 16781312 / 4 + 1 = 4195329 bytes, so a form this long has stream bytes at
    // offsets of 2^24 and beyond.
    EXPECT_GT(form.size(), size_t(1) << 24);
    EXPECT_TRUE(form == plain_encode(plain)) << "the form differs from the one made nibble by nibble";
    ASSERT_EQ(qv_gdecode8(9, 0, 0, 0), 0);
    EXPECT_EQ(slot_state.slot_table[9].encoded, 0);
    EXPECT_TRUE(slot_bytes(9, plain.size()) == plain) << "the pixels differ after the round trip";
}
