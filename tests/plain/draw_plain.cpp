/* draw_plain.cpp: the plain reference forms of lines, ellipses and fills. */
#include "draw_plain.h"

#include <initializer_list>

// Draws lines, ellipses and fills straight into a screen's 8-bit pixels. Lines go point by point
// through plot, which drops points off the screen and XORs the low byte of a negative colour
// instead of storing it; ellipses are built from such lines. The fill writes pixels itself and
// needs a start point on the screen.
static void plot(screen_rec *s, int64_t x, int64_t y, int32_t colour)
{
    if (x < 0 || y < 0 || x >= s->width || y >= s->height)
        return;
    uint8_t &p = s->bits[pixel_offset(s->width, s->height, (int32_t)x, (int32_t)y)];
    p = colour < 0 ? (uint8_t)(p ^ (uint8_t)colour) : (uint8_t)colour;
}

void plain_line(screen_rec *s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int32_t colour, uint64_t first,
                uint64_t last)
{
    int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    dx = dx < 0 ? -dx : dx;
    dy = dy < 0 ? -dy : dy;
    const bool x_major = dx >= dy;
    const uint64_t major = (uint64_t)(x_major ? dx : dy), minor = (uint64_t)(x_major ? dy : dx);
    // The end point is left out, so joined lines plot their joint once and a line of equal ends
    // draws nothing. From (0,0) to (5,2), m runs 0, 0, 0, 1, 1. Rounding goes towards the start,
    // so the reversed line can take other points.
    for (uint64_t i = first; i < major && i <= last; i++) {
        const int64_t m = (i == 0 || minor == 0) ? 0 : (int64_t)(i * minor / major);
        if (x_major)
            plot(s, x0 + sx * (int64_t)i, y0 + sy * m, colour);
        else
            plot(s, x0 + sx * m, y0 + sy * (int64_t)i, colour);
    }
}

int32_t plain_ellipse(screen_rec *s, int32_t x, int32_t y, int32_t colour, int64_t max_steps)
{
    const int64_t left = x < s->pos_x ? x : s->pos_x, right = x < s->pos_x ? s->pos_x : x;
    const int64_t top = y < s->pos_y ? y : s->pos_y, bottom = y < s->pos_y ? s->pos_y : y;
    const int64_t rx = (right - left) / 2, ry = (bottom - top) / 2;
    if (rx == 0)
        return -3;
    const int64_t cx = left + rx, cy = top + ry;
    // The walk's last lines end on these two points without drawing them, so they are set here,
    // with their own bounds checks.
    if (cx >= 0 && cx < s->width) {
        if (cy + ry >= 0 && cy + ry < s->height)
            s->bits[pixel_offset(s->width, s->height, (int32_t)cx, (int32_t)(cy + ry))] = (uint8_t)colour;
        if (cy - ry >= 0 && cy - ry < s->height)
            s->bits[pixel_offset(s->width, s->height, (int32_t)cx, (int32_t)(cy - ry))] = (uint8_t)colour;
    }
    int64_t px = rx, py = 0;
    for (int64_t step = 0; step < rx && step < max_steps; step++) {
        const int64_t nx = px - 1;
        // With rx 5 and ry 3, nx 4 gives t = 3 and ny = 2; nx 0 gives t = 9 and ny = 3, exactly
        // ry. t never falls as nx shrinks, so ny can go on from py.
        const int64_t t = ((rx * ry - (nx * nx * ry) / rx) * ry) / rx;
        int64_t ny = py;
        while (ny * ny < t)
            ny++;
        plain_line(s, cx + px, cy + py, cx + nx, cy + ny, colour);
        plain_line(s, cx + px, cy - py, cx + nx, cy - ny, colour);
        plain_line(s, cx - px, cy + py, cx - nx, cy + ny, colour);
        plain_line(s, cx - px, cy - py, cx - nx, cy - ny, colour);
        px = nx;
        py = ny;
    }
    return 0;
}

void plain_span_fill(screen_rec *s, int32_t x, int32_t y, int32_t colour)
{
    static int32_t qx[512], qy[512];
    const int32_t w = s->width, h = s->height;
    auto at = [&](int32_t px, int32_t py) -> uint8_t & { return s->bits[pixel_offset(w, h, px, py)]; };
    const uint8_t target = at(x, y), f = (uint8_t)colour;
    // Without this, filled pixels would still match the target and the fill would not end.
    if (f == target)
        return;
    int32_t head = 0, tail = -1;
    auto push = [&](int32_t px, int32_t py) {
        while (px > 0 && at(px - 1, py) == target)
            px--;
        tail = (tail + 1) & 511;
        qx[tail] = px;
        qy[tail] = py;
        // Returning the run's left end lets the scan below skip the rest of that run.
        return px;
    };
    push(x, y);
    for (;;) {
        const int32_t sx = qx[head], sy = qy[head];
        int32_t r = sx;
        at(sx, sy) = f;
        while (r + 1 < w && at(r + 1, sy) == target)
            at(++r, sy) = f;
        for (int32_t ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            for (int32_t j = r; j >= sx; j--)
                if (at(j, ny) == target)
                    j = push(j, ny);
        }
        // Tested after both neighbour rows, so seeds just pushed are still served.
        if (head == tail)
            return;
        head = (head + 1) & 511;
    }
}
