/* fixture.cpp: test screens, and resetting the module between tests. */
#include "fixture.h"

#include <string.h>

#include <gtest/gtest.h>

#include "module_reset.h"

// Lays out pixels and colour table between guard zones and points the record past the leading
// zone, so stray writes land in bytes that guards_intact later compares with the fill value.
test_screen::test_screen(int32_t w, int32_t h, uint8_t fill)
{
    memset(&rec, 0, sizeof rec);
    // A zero or negative side gives no pixels, leaving the two guards adjacent.
    size_t n = (w > 0 && h > 0) ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
    pixel_store.assign(n + 2 * guard_bytes, guard_value);
    memset(pixel_store.data() + guard_bytes, fill, n);
    table_store.assign(1024 + 2 * guard_bytes, guard_value);
    memset(table_store.data() + guard_bytes, 0, 1024);
    rec.width = w;
    rec.height = h;
    rec.pal_mode = 1;
    rec.bits = pixel_store.data() + guard_bytes;
    rec.pal_table = table_store.data() + guard_bytes;
}

void test_screen::set_colour(int index, uint8_t r, uint8_t g, uint8_t b)
{
    // Entries are four bytes, blue first; the fourth keeps its value.
    uint8_t *e = rec.pal_table + 4 * index;
    e[0] = b;
    e[1] = g;
    e[2] = r;
}

static bool all_guard(const uint8_t *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (p[i] != guard_value)
            return false;
    return true;
}

bool test_screen::guards_intact() const
{
    // Offset of the trailing guard: 16 x 16 stores 384 bytes, so 320.
    size_t n = pixel_store.size() - guard_bytes;
    return all_guard(pixel_store.data(), guard_bytes) && all_guard(pixel_store.data() + n, guard_bytes) &&
           all_guard(table_store.data(), guard_bytes) &&
           all_guard(table_store.data() + 1024 + guard_bytes, guard_bytes);
}

// A failed assertion returns only from here, not from the caller.
void fresh_module() { ASSERT_TRUE(reset_module_state()); }
