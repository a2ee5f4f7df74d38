/* maze.h: a perfect maze of one-pixel corridors, carved by a depth-first
 * walk; the workload of the fill benchmarks and one of the fill tests'
 * screens. */
#ifndef QV_HOSTS_MAZE_H
#define QV_HOSTS_MAZE_H

#include <stdint.h>

#include <vector>

/* carve_maze: cw x ch cells at (ox + 2i, oy + 2j), joined by the pixels
 * between them; put(x, y) marks a corridor pixel, the walk starts at cell
 * (0, 0) and picks among the unvisited neighbours by g.next() % count, so
 * the same generator state gives the same maze. */
template <typename rng, typename put_fn>
void carve_maze(int32_t ox, int32_t oy, int32_t cw, int32_t ch, rng &g, put_fn put)
{
    std::vector<uint8_t> seen((size_t)cw * ch, 0);
    std::vector<int32_t> stack{0};
    seen[0] = 1;
    put(ox, oy);
    while (!stack.empty()) {
        const int32_t c = stack.back(), cx = c % cw, cy = c / cw;
        int32_t nb[4], n = 0;
        if (cx > 0 && !seen[c - 1])
            nb[n++] = c - 1;
        if (cx + 1 < cw && !seen[c + 1])
            nb[n++] = c + 1;
        if (cy > 0 && !seen[c - cw])
            nb[n++] = c - cw;
        if (cy + 1 < ch && !seen[c + cw])
            nb[n++] = c + cw;
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int32_t d = nb[g.next() % n], dx = d % cw, dy = d / cw;
        seen[d] = 1;
        put(ox + cx + dx, oy + cy + dy); /* the wall between */
        put(ox + 2 * dx, oy + 2 * dy);
        stack.push_back(d);
    }
}

#endif
