/* draw_compare.h: what the drawing tests need beside the plain forms: a
 * fixed-seed generator, random screens and the comparison of two. */
#ifndef QV_TESTS_DRAW_COMPARE_H
#define QV_TESTS_DRAW_COMPARE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "fixture.h"

/* region_of: the pixels four-connected to (x, y) holding its index, by a
 * pixel-by-pixel search; one flag per byte of the screen. */
std::vector<bool> region_of(test_screen &s, int32_t x, int32_t y);

/* first_difference: "" when both screens hold the same pixels, else the
 * first differing pixel with both values. */
std::string first_difference(test_screen &got, test_screen &want);

/* lcg: the small fixed-seed generator of the randomized comparisons. */
struct lcg {
    uint64_t state;
    explicit lcg(uint64_t seed) : state(seed) {}
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)(state >> 33);
    }
    /* in: a value in lo ... hi */
    int64_t in(int64_t lo, int64_t hi)
    {
        return lo + (int64_t)(((uint64_t)next() << 31 ^ next()) % (uint64_t)(hi - lo + 1));
    }
};

/* same_noise: both screens get the same random pixels. */
void same_noise(lcg &g, test_screen &a, test_screen &b);

#endif
