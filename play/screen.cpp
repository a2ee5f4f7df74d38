/* screen.cpp: making and freeing the playground's screen. */
#include "screen.h"

#include <stdlib.h>
#include <string.h>

#include "palettes.h"

bool screen_make(play_screen *s, int w, int h, int palette, int fill)
{
    memset(s, 0, sizeof *s);
    fill_palette(palette, s->table);
    s->dc = CreateCompatibleDC(nullptr);
    if (!s->dc)
        return false;
    uint8_t *bits = nullptr;
    if (w % 4 == 0) {
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD c[256];
        } bmi;
        memset(&bmi, 0, sizeof bmi);
        bmi.h.biSize = sizeof bmi.h;
        bmi.h.biWidth = w;
        bmi.h.biHeight = h; /* positive: bottom-up rows, as the record's */
        bmi.h.biPlanes = 1;
        bmi.h.biBitCount = 8;
        bmi.h.biCompression = BI_RGB;
        bmi.h.biClrUsed = 256;
        memcpy(bmi.c, s->table, sizeof bmi.c);
        void *dib = nullptr;
        s->bitmap = CreateDIBSection(s->dc, (BITMAPINFO *)&bmi, DIB_RGB_COLORS, &dib, nullptr, 0);
        if (!s->bitmap || !dib)
            return false;
        s->old_bitmap = (HBITMAP)SelectObject(s->dc, s->bitmap);
        bits = (uint8_t *)dib;
    } else {
        bits = s->heap_bits = (uint8_t *)malloc((size_t)w * h);
        if (!bits)
            return false;
    }
    memset(bits, fill, (size_t)w * h);
    s->rec.width = w;
    s->rec.height = h;
    s->rec.pal_mode = 1;
    s->rec.mem_dc = (qv_handle)(uintptr_t)s->dc;
    s->rec.bits = bits;
    s->rec.pal_table = s->table;
    return true;
}

void screen_free(play_screen *s)
{
    if (s->dc && s->rec.pal_handle) {
        SelectPalette(s->dc, (HPALETTE)(uintptr_t)s->rec.pal_prev, TRUE);
        DeleteObject((HGDIOBJ)(uintptr_t)s->rec.pal_handle);
    }
    if (s->rec.brush)
        DeleteObject((HGDIOBJ)(uintptr_t)s->rec.brush);
    if (s->dc && s->old_bitmap)
        SelectObject(s->dc, s->old_bitmap);
    if (s->bitmap)
        DeleteObject(s->bitmap);
    if (s->dc)
        DeleteDC(s->dc);
    free(s->heap_bits);
    memset(s, 0, sizeof *s);
}
