/* slots_readback.cpp: slot contents, heap block sizes and random screens
 * for the slot tests. */
#include "slots_readback.h"

#if defined(__SANITIZE_ADDRESS__)
/* From the address sanitizer's runtime: the size a live block was asked for. */
extern "C" size_t __sanitizer_get_allocated_size(const volatile void *p);
#endif

std::vector<uint8_t> slot_bytes(int k, size_t n)
{
    const uint8_t *p = slot_state.slot_table[k].pixels;
    return std::vector<uint8_t>(p, p + n);
}

std::vector<uint8_t> form_of(int k)
{
    const uint8_t *p = slot_state.slot_table[k].pixels;
    const size_t n = p[0] | p[1] << 8 | p[2] << 16 | static_cast<size_t>(p[3]) << 24;
    const size_t m = n / 4 + 1;
    size_t ones = 0;
    for (size_t i = 0; i < m; i++)
        ones += __builtin_popcount(p[4 + i]);
    return slot_bytes(k, 4 + m + (2 * n - ones + 1) / 2);
}

std::vector<uint8_t> screen_bytes(test_screen &s) { return std::vector<uint8_t>(s.pixels(), s.pixels() + s.size()); }

void fill_random(test_screen &s, std::mt19937 &rng, int values)
{
    for (size_t i = 0; i < s.size(); i++)
        s.pixels()[i] = static_cast<uint8_t>(rng() % values);
}

size_t block_size(const void *p)
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_allocated_size(p);
#else
    (void)p;
    return 0;
#endif
}
