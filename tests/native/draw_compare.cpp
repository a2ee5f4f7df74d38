/* draw_compare.cpp: the drawing tests' screens and comparisons. */
#include "draw_compare.h"

#include <sstream>

// Searches with an explicit stack, so a large region cannot exhaust the call stack. The seed must
// lie on the screen; nothing here checks it.
std::vector<bool> region_of(test_screen &s, int32_t x, int32_t y)
{
    std::vector<bool> in(s.size(), false);
    const uint8_t v = s.at(x, y);
    std::vector<std::pair<int32_t, int32_t>> todo{{x, y}};
    in[pixel_offset(s.rec.width, s.rec.height, x, y)] = true;
    while (!todo.empty()) {
        auto p = todo.back();
        todo.pop_back();
        const int32_t nb[4][2] = {
            {p.first - 1, p.second}, {p.first + 1, p.second}, {p.first, p.second - 1}, {p.first, p.second + 1}};
        for (auto &n : nb) {
            // The bounds test comes first, so at() is not called for a neighbour off the screen.
            if (!on_screen(s.rec.width, s.rec.height, n[0], n[1]) || s.at(n[0], n[1]) != v)
                continue;
            const uint32_t o = pixel_offset(s.rec.width, s.rec.height, n[0], n[1]);
            if (!in[o]) {
                // Flagging on push, not on pop, keeps a pixel with several region neighbours from
                // being queued twice.
                in[o] = true;
                todo.push_back({n[0], n[1]});
            }
        }
    }
    return in;
}

std::string first_difference(test_screen &got, test_screen &want)
{
    // The loops take their bounds from want, so got needs the same dimensions.
    for (int32_t y = 0; y < want.rec.height; y++)
        for (int32_t x = 0; x < want.rec.width; x++)
            if (got.at(x, y) != want.at(x, y)) {
                std::ostringstream m;
                // Without int() the stream would print index 65 as "A".
                m << "(" << x << "," << y << ") got " << int(got.at(x, y)) << " want " << int(want.at(x, y));
                return m.str();
            }
    return "";
}

void same_noise(lcg &g, test_screen &a, test_screen &b)
{
    // One draw serves both screens, so b must be as large as a.
    for (size_t i = 0; i < a.size(); i++)
        a.pixels()[i] = b.pixels()[i] = (uint8_t)g.next();
}
