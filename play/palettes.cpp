/* palettes.cpp: the named colour tables.
 *
 * grey: entry i is (i, i, i), so an index reads as its own brightness.
 * xterm: 16 distinct colours, a 6 x 6 x 6 cube at 16 ... 231 and 24 greys,
 * the layout terminal users know; indices a few apart look unlike. */
#include "palettes.h"

const char *const palette_names[] = {"grey", "xterm"};
const int palette_count = 2;

static const uint8_t first16[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},  {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};
static const uint8_t cube_level[6] = {0, 95, 135, 175, 215, 255};

static void put(uint8_t *e, int r, int g, int b)
{
    e[0] = (uint8_t)b;
    e[1] = (uint8_t)g;
    e[2] = (uint8_t)r;
    e[3] = 0;
}

void fill_palette(int which, uint8_t table[256 * 4])
{
    for (int i = 0; i < 256; i++) {
        uint8_t *e = table + 4 * i;
        if (which == 0)
            put(e, i, i, i);
        else if (i < 16)
            put(e, first16[i][0], first16[i][1], first16[i][2]);
        else if (i < 232)
            put(e, cube_level[(i - 16) / 36], cube_level[(i - 16) / 6 % 6], cube_level[(i - 16) % 6]);
        else
            put(e, 8 + 10 * (i - 232), 8 + 10 * (i - 232), 8 + 10 * (i - 232));
    }
}
