/* span_fill.cpp: the classic span fill, written plainly and compiled with
 * the DLL's flags: the yardstick of the library's fill. Seeds wait on an
 * explicit stack; each one popped is scanned left and right to the ends of
 * its run, the run is filled, and the rows above and below get one seed for
 * each run of fillable pixels under the filled one. 32-bit integers
 * throughout; the stack keeps its room between calls, so the yardstick
 * pays no allocation. */
#include "host.h"

struct span_seed {
    int32_t x, y;
};

static void push_runs(std::vector<span_seed> &stack, const uint8_t *row, int32_t l, int32_t r, int32_t y,
                      uint8_t old)
{
    int32_t x = l;
    while (x <= r) {
        while (x <= r && row[x] != old)
            x++;
        if (x > r)
            break;
        stack.push_back({x, y});
        while (x <= r && row[x] == old)
            x++;
    }
}

void span32_fill(host_screen &s, int32_t x, int32_t y, int32_t c)
{
    static std::vector<span_seed> stack;
    const int32_t w = s.rec.width, h = s.rec.height;
    const uint8_t old = s.row(y)[x], fresh = static_cast<uint8_t>(c);
    if (old == fresh)
        return;
    stack.clear();
    stack.push_back({x, y});
    while (!stack.empty()) {
        const span_seed p = stack.back();
        stack.pop_back();
        uint8_t *row = s.row(p.y);
        if (row[p.x] != old)
            continue;
        int32_t l = p.x, r = p.x;
        while (l > 0 && row[l - 1] == old)
            l--;
        while (r + 1 < w && row[r + 1] == old)
            r++;
        for (int32_t i = l; i <= r; i++)
            row[i] = fresh;
        if (p.y > 0)
            push_runs(stack, s.row(p.y - 1), l, r, p.y - 1, old);
        if (p.y + 1 < h)
            push_runs(stack, s.row(p.y + 1), l, r, p.y + 1, old);
    }
}
