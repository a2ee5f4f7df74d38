/* rect.cpp: the outline of the box between the current position and a
 * corner, four sides each without its end point, so that every outline
 * pixel is drawn once. */
#include "rect.h"

#include "line.h"

/* soquare8: the box outline; a box of zero width is one vertical line. A box
 * of zero height still takes the four sides: in XOR mode its inner pixels are
 * drawn twice and only the two corners change. Returns 0. */
int32_t soquare8(const screen_rec *s, int32_t x, int32_t y, int32_t colour)
{
    const int32_t left = x < s->pos_x ? x : s->pos_x, right = x < s->pos_x ? s->pos_x : x;
    const int32_t top = y < s->pos_y ? y : s->pos_y, bottom = y < s->pos_y ? s->pos_y : y;
    if (left == right)
        return draw_line(s, left, top, left, bottom, colour);
    draw_line(s, left, top, left, bottom, colour);
    draw_line(s, left, bottom, right, bottom, colour);
    draw_line(s, right, bottom, right, top, colour);
    draw_line(s, right, top, left, top, colour);
    return 0;
}
