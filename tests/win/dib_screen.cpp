/* dib_screen.cpp: 8-bit DIB-section screens for the Windows suite. */
#include "dib_screen.h"

#include <string.h>

// Builds an 8-bit GDI bitmap whose pixels a screen record addresses directly, and takes it down
// again. One colour table serves both the bitmap and the record. The record points into the struct
// itself, so a made screen must not be copied or moved.
bool dib_screen_make(dib_screen *s, int w, int h, const RGBQUAD *colours)
{
    memset(s, 0, sizeof *s);
    if (w <= 0 || h <= 0 || w % 4 != 0)
        return false;
    for (int i = 0; i < 256; i++)
        s->table[i] = colours ? colours[i] : RGBQUAD{(BYTE)i, (BYTE)i, (BYTE)i, 0};
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[256];
    } bmi;
    memset(&bmi, 0, sizeof bmi);
    bmi.h.biSize = sizeof bmi.h;
    bmi.h.biWidth = w;
    bmi.h.biHeight = h; /* positive: bottom-up rows, as the record expects */
    bmi.h.biPlanes = 1;
    bmi.h.biBitCount = 8;
    bmi.h.biCompression = BI_RGB;
    bmi.h.biClrUsed = 256;
    memcpy(bmi.c, s->table, sizeof bmi.c);
    s->dc = CreateCompatibleDC(nullptr);
    void *bits = nullptr;
    s->bitmap = CreateDIBSection(s->dc, (BITMAPINFO *)&bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A failure here leaves the handles made so far in the struct, where dib_screen_free finds
    // them.
    if (!s->dc || !s->bitmap || !bits)
        return false;
    s->old_bitmap = (HBITMAP)SelectObject(s->dc, s->bitmap);
    s->bits = (uint8_t *)bits;
    memset(s->bits, 0, (size_t)w * h);
    s->rec.width = w;
    s->rec.height = h;
    s->rec.pal_mode = 1;
    s->rec.mem_dc = (qv_handle)(uintptr_t)s->dc;
    s->rec.bits = s->bits;
    s->rec.pal_table = (uint8_t *)s->table;
    return true;
}

void dib_screen_free(dib_screen *s)
{
    if (s->dc) {
        // GDI does not delete a bitmap still selected into a DC, so the old one goes back first.
        SelectObject(s->dc, s->old_bitmap);
        DeleteDC(s->dc);
    }
    if (s->bitmap)
        DeleteObject(s->bitmap);
    memset(s, 0, sizeof *s);
}
