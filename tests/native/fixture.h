/* fixture.h: screens and module state for the native tests.
 *
 * A test_screen is a host screen record with its own pixel bytes and colour
 * table, each between guard bytes of 0xCC, so that a write outside the
 * screen shows. Every test starts from the module state of a fresh load. */
#ifndef QV_TESTS_FIXTURE_H
#define QV_TESTS_FIXTURE_H

#include <stdint.h>

#include <vector>

#include "exports/commands.h"
#include "base/screen.h"

enum { guard_bytes = 64, guard_value = 0xCC };

struct test_screen {
    screen_rec rec;
    std::vector<uint8_t> pixel_store; /* guard, width * height pixels, guard */
    std::vector<uint8_t> table_store; /* guard, 256 RGBQUADs, guard */

    test_screen(int32_t w, int32_t h, uint8_t fill = 0);
    test_screen(const test_screen &) = delete;
    test_screen &operator=(const test_screen &) = delete;

    qv_word word() { return static_cast<qv_word>(reinterpret_cast<uintptr_t>(&rec)); }
    uint8_t &at(int32_t x, int32_t y) { return rec.bits[pixel_offset(rec.width, rec.height, x, y)]; }
    uint8_t *pixels() { return rec.bits; }
    size_t size() const { return static_cast<size_t>(rec.width) * static_cast<size_t>(rec.height); }
    void set_colour(int index, uint8_t r, uint8_t g, uint8_t b);
    bool guards_intact() const;
};

/* fresh_module: the module state as a fresh load leaves it; the recording
 * platform emptied. Runs before every test. */
void fresh_module();

/* word_of: a pointer as the 32-bit word a host passes. */
template <typename T> static inline qv_word word_of(T *p)
{
    return static_cast<qv_word>(reinterpret_cast<uintptr_t>(p));
}

#endif
