/* picture.cpp: magnified cells, the grid, the rulers and the strip of used
 * entries. */
#include "picture.h"

enum { background = 224, ink = 64, label_step = 5 };

/* The digits 0 ... 9 in 3 x 5 dots, one row of three bits after another,
 * the top row in the highest bits. */
static const uint16_t digit_dots[10] = {
    075557, 026227, 071747, 071717, 055711, 074717, 074757, 071111, 075757, 075717,
};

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

static int digits_of(int n)
{
    int d = 1;
    for (; n >= 10; n /= 10)
        d++;
    return d;
}

/* label_width: n written in digits of f x f dots, one dot column apart. */
static int label_width(int n, int f) { return digits_of(n) * 4 * f - f; }

static void draw_label(picture *p, int left, int top, int n, int f)
{
    static const uint8_t dark[3] = {ink, ink, ink};
    const int count = digits_of(n);
    for (int i = count - 1; i >= 0; i--, n /= 10) {
        const uint16_t dots = digit_dots[n % 10];
        for (int row = 0; row < 5; row++)
            for (int col = 0; col < 3; col++)
                if (dots >> (14 - 3 * row - col) & 1)
                    paint(p, left + 4 * f * i + col * f, top + row * f, f, f, dark);
    }
}

/* ruler: where the rulers go for a screen of sw x sh at this scale. */
struct ruler {
    int f;     /* dot size of the digits; 0: no rulers */
    int left;  /* the image's left edge: the width of the row ruler */
    int top;   /* the image's top edge: the height of the column ruler */
    int right; /* the rightmost pixel a column label reaches, plus one */
};

static int last_label(int n) { return (n - 1) / label_step * label_step; }

static ruler ruler_of(int sw, int sh, int scale)
{
    ruler r = {0, 0, 0, 0};
    if (scale < 4)
        return r;
    r.f = scale >= 12 ? 2 : 1;
    r.top = 9 * r.f + 1;
    r.left = 1 + 4 * r.f + label_width(last_label(sh), r.f);
    const int cx = r.left + last_label(sw) * scale + (scale - 1) / 2;
    const int lw = label_width(last_label(sw), r.f);
    r.right = cx - (lw - 1) / 2 + lw;
    return r;
}

/* draw_rulers: a tick at the middle of every column and row, three times as
 * long at every fifth, which carries its number. */
static void draw_rulers(picture *p, const ruler &r, int sw, int sh, int scale)
{
    static const uint8_t dark[3] = {ink, ink, ink};
    const int f = r.f;
    for (int x = 0; x < sw; x++) {
        const int cx = r.left + x * scale + (scale - 1) / 2;
        const bool major = x % label_step == 0;
        const int len = major ? 3 * f : f;
        paint(p, cx, r.top - 1 - len, 1, len, dark);
        if (major)
            draw_label(p, cx - (label_width(x, f) - 1) / 2, 0, x, f);
    }
    for (int y = 0; y < sh; y++) {
        const int cy = r.top + y * scale + (scale - 1) / 2;
        const bool major = y % label_step == 0;
        const int len = major ? 3 * f : f;
        paint(p, r.left - 1 - len, cy, len, 1, dark);
        if (major)
            draw_label(p, r.left - 1 - 4 * f - label_width(y, f), cy - (5 * f - 1) / 2, y, f);
    }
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
    const ruler r = ruler_of(sw, sh, scale);
    const int swatch = scale > 6 ? scale : 6;
    const int strip_row = (used_count < 16 ? used_count : 16) * (swatch + 1);
    const int body_w = sw * scale > strip_row ? sw * scale : strip_row;
    p->w = r.left + body_w > r.right ? r.left + body_w : r.right;
    p->left = r.left;
    p->top = r.top;
    const int per_row = body_w / (swatch + 1);
    const int strip_rows = (used_count + per_row - 1) / per_row;
    const int strip_top = r.top + sh * scale + scale;
    p->h = strip_top + strip_rows * (swatch + 1);
    p->rgb.assign((size_t)p->w * p->h * 3, background);
    if (r.f)
        draw_rulers(p, r, sw, sh, scale);

    for (int y = 0; y < sh; y++)
        for (int x = 0; x < sw; x++) {
            uint8_t c[3], faint[3];
            colour_of(table, bits[x + sw * (sh - 1 - y)], c);
            const int px = r.left + x * scale, py = r.top + y * scale;
            paint(p, px, py, scale, scale, c);
            if (scale < 4)
                continue;
            for (int k = 0; k < 3; k++)
                faint[k] = (uint8_t)((7 * c[k] + 128) / 8);
            paint(p, px + scale - 1, py, 1, scale, faint);
            paint(p, px, py + scale - 1, scale, 1, faint);
        }

    int k = 0;
    for (int i = 0; i < 256; i++) {
        if (!used[i])
            continue;
        uint8_t c[3];
        colour_of(table, i, c);
        paint(p, r.left + (k % per_row) * (swatch + 1), strip_top + (k / per_row) * (swatch + 1), swatch, swatch, c);
        k++;
    }
}
