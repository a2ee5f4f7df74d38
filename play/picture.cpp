/* picture.cpp: magnified cells, the grid and the strip of used entries. */
#include "picture.h"

enum { background = 224 };

static void paint(picture *p, int x0, int y0, int n, int m, const uint8_t rgb[3])
{
    for (int y = y0; y < y0 + m; y++)
        for (int x = x0; x < x0 + n; x++) {
            uint8_t *d = &p->rgb[3 * ((size_t)y * p->w + x)];
            d[0] = rgb[0];
            d[1] = rgb[1];
            d[2] = rgb[2];
        }
}

static void colour_of(const uint8_t *table, int index, uint8_t rgb[3])
{
    rgb[0] = table[4 * index + 2];
    rgb[1] = table[4 * index + 1];
    rgb[2] = table[4 * index];
}

void draw_picture(picture *p, int sw, int sh, const uint8_t *bits, const void *colours, int scale)
{
    const uint8_t *table = (const uint8_t *)colours;
    bool used[256] = {};
    int used_count = 0;
    for (int i = 0; i < sw * sh; i++)
        if (!used[bits[i]]) {
            used[bits[i]] = true;
            used_count++;
        }
    const int swatch = scale > 6 ? scale : 6;
    const int strip_row = (used_count < 16 ? used_count : 16) * (swatch + 1);
    p->w = sw * scale > strip_row ? sw * scale : strip_row;
    const int per_row = p->w / (swatch + 1);
    const int strip_rows = (used_count + per_row - 1) / per_row;
    const int strip_top = sh * scale + scale;
    p->h = strip_top + strip_rows * (swatch + 1);
    p->rgb.assign((size_t)p->w * p->h * 3, background);

    for (int y = 0; y < sh; y++)
        for (int x = 0; x < sw; x++) {
            uint8_t c[3], faint[3];
            colour_of(table, bits[x + sw * (sh - 1 - y)], c);
            paint(p, x * scale, y * scale, scale, scale, c);
            if (scale < 4)
                continue;
            for (int k = 0; k < 3; k++)
                faint[k] = (uint8_t)((7 * c[k] + 128) / 8);
            paint(p, x * scale + scale - 1, y * scale, 1, scale, faint);
            paint(p, x * scale, y * scale + scale - 1, scale, 1, faint);
        }

    int k = 0;
    for (int i = 0; i < 256; i++) {
        if (!used[i])
            continue;
        uint8_t c[3];
        colour_of(table, i, c);
        paint(p, (k % per_row) * (swatch + 1), strip_top + (k / per_row) * (swatch + 1), swatch, swatch, c);
        k++;
    }
}
