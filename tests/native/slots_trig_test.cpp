/* slots_trig_test.cpp: the sine and cosine tables of the rotated draw. */
#include <math.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "slots/slots.h"

TEST(TrigTables, QuarterWaveHasItsKnownValues)
{
    struct {
        int i, q;
    } rows[] = {
        /* clang-format off */
        {0, 0},      {1, 6},      {2, 13},     {4, 25},     {16, 101},   {32, 200},   {43, 267},
        {64, 392},   {85, 510},   {128, 724},  {171, 888},  {192, 945},  {249, 1023}, {250, 1024},
        {251, 1023}, /* not 1024: x is rounded before the series */
        {252, 1023}, {253, 1024}, {254, 1024}, {255, 1023}, {256, 1024},
        /* clang-format on */
    };
    // Each row checks five entries by symmetry: for i = 64, sin 64, cos 192, sin 448 and cos 832
    // must be 392, and sin 576 must be -392.
    for (auto &r : rows) {
        EXPECT_EQ(rot_state.sin_table[r.i], r.q) << "q(" << r.i << ")";
        EXPECT_EQ(rot_state.cos_table[256 - r.i], r.q) << "cos " << 256 - r.i;
        EXPECT_EQ(rot_state.sin_table[512 - r.i], r.q) << "sin " << 512 - r.i;
        EXPECT_EQ(rot_state.sin_table[512 + r.i], -r.q) << "sin " << 512 + r.i;
        EXPECT_EQ(rot_state.cos_table[768 + r.i], r.q) << "cos " << 768 + r.i;
    }
    // These mirror rows 255 and 254: the cosine dips to 1023 and climbs back to 1024 beside its
    // peak, where exact rounding would give 1024 twice.
    EXPECT_EQ(rot_state.cos_table[1], 1023);
    EXPECT_EQ(rot_state.cos_table[2], 1024);
}

TEST(TrigTables, SymmetriesHoldExactlyAndValuesStayNearTheCurve)
{
    const double pi = 3.14159265358979323846;
    // Index 1024, the full turn, is an entry too, so the bound is inclusive.
    for (int i = 0; i <= 1024; i++) {
        EXPECT_EQ(rot_state.sin_table[1024 - i], -rot_state.sin_table[i]) << i;
        EXPECT_EQ(rot_state.cos_table[1024 - i], rot_state.cos_table[i]) << i;
        // The modulo wraps the quarter-turn shift: i = 768 reads sine 0.
        EXPECT_EQ(rot_state.cos_table[i], rot_state.sin_table[(i + 256) % 1024]) << i;
        // Nearest rounding would stay within 0.5, but sine 255 is 1023 against about 1023.98.
        EXPECT_LE(fabs(rot_state.sin_table[i] - 1024 * sin(2 * pi * i / 1024)), 1.3) << i;
        EXPECT_LE(fabs(rot_state.cos_table[i] - 1024 * cos(2 * pi * i / 1024)), 1.3) << i;
    }
    EXPECT_EQ(rot_state.sin_table[1024], 0);
    EXPECT_EQ(rot_state.cos_table[1024], 1024);
}
