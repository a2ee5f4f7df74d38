/* dib_screen.cpp: making and freeing 8-bit host screens. */
#include "dib_screen.h"

#include <stdlib.h>
#include <string.h>

// Makes, recolours and frees 8-bit screens whose pixels, palette and device context are also
// reached through the embedded record. The colour table is filled before the bitmap is made, since
// the bitmap takes its starting colours from it. Pixels live in a DIB section or, for some widths,
// on the heap.
static bool make_dib(dib_screen *s, int w, int h)
{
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
    s->bits = (uint8_t *)dib;
    return true;
}

bool dib_screen_make(dib_screen *s, int w, int h, const RGBQUAD *colours, int fill)
{
    memset(s, 0, sizeof *s);
    if (w <= 0 || h <= 0)
        return false;
    for (int i = 0; i < 256; i++)
        s->table[i] = colours ? colours[i] : RGBQUAD{(BYTE)i, (BYTE)i, (BYTE)i, 0};
    s->dc = CreateCompatibleDC(nullptr);
    if (!s->dc)
        return false;
    // DIB rows are padded to four bytes, but here rows lie exactly w bytes apart: 640 fits a DIB,
    // 642 needs the heap.
    if (w % 4 == 0) {
        if (!make_dib(s, w, h))
            return false;
    } else {
        s->bits = s->heap_bits = (uint8_t *)malloc((size_t)w * h);
        if (!s->bits)
            return false;
    }
    memset(s->bits, fill, (size_t)w * h);
    s->rec.width = w;
    s->rec.height = h;
    s->rec.pal_mode = 1;
    s->rec.mem_dc = (qv_handle)(uintptr_t)s->dc;
    s->rec.bits = s->bits;
    // Points into this same struct, so a copied or moved dib_screen would still refer to the old
    // one's table.
    s->rec.pal_table = (uint8_t *)s->table;
    return true;
}

void dib_screen_free(dib_screen *s)
{
    // A bitmap must be out of its device context before it is deleted.
    if (s->dc && s->old_bitmap)
        SelectObject(s->dc, s->old_bitmap);
    if (s->bitmap)
        DeleteObject(s->bitmap);
    if (s->dc)
        DeleteDC(s->dc);
    free(s->heap_bits);
    memset(s, 0, sizeof *s);
}

void dib_screen_set_colours(dib_screen *s, const RGBQUAD *colours)
{
    memcpy(s->table, colours, sizeof s->table);
    // The bitmap holds its own copy of the colours; a heap screen has only the table.
    if (s->bitmap)
        SetDIBColorTable(s->dc, 0, 256, s->table);
}
