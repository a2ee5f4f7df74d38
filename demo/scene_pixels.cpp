/* scene_pixels.cpp: the palette, and the background set pixel by pixel and
 * read back: a dark gradient with six slightly lighter panels. */
#include <stdio.h>
#include <string.h>

#include "demo.h"

const demo_panel demo_panels[panel_count] = {
    {12, 64, 200, 176, "lines and XOR boxes"},   {220, 64, 200, 176, "ellipses"},
    {428, 64, 200, 176, "flood fill"},           {12, 248, 200, 170, "colour steps and blur"},
    {220, 248, 200, 170, "one sprite, 16 angles"}, {428, 248, 200, 170, "kept, packed, drawn back"},
};

DEMO_STEP(10, background)
{
    RGBQUAD c[256];
    for (int i = 0; i < 64; i++) {
        c[i] = RGBQUAD{(BYTE)(40 + i * 3), (BYTE)(8 + i), (BYTE)(6 + i), 0};   /* navy to violet */
        c[64 + i] = RGBQUAD{(BYTE)(i), (BYTE)(i * 4), (BYTE)(i * 4), 0};      /* greens and yellows */
        c[128 + i] = RGBQUAD{(BYTE)(i * 4), (BYTE)(i * 2), (BYTE)(i), 0};     /* blues */
        c[192 + i] = RGBQUAD{(BYTE)(i * 4), (BYTE)(i * 4), (BYTE)(i * 4), 0}; /* greys */
    }
    dib_screen_set_colours(s, c);
    qv_command pset = qv("qv_pset8"), pget = qv("qv_pget8");
    const int32_t scr = as_word(&s->rec);
    int mismatches = 0;
    for (int y = 0; y < s->rec.height; y++)
        for (int x = 0; x < s->rec.width; x++) {
            int index = y * 10 / s->rec.height; /* a slow gradient, darkest at the top */
            for (const demo_panel &p : demo_panels)
                if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h)
                    index = 14 + ((x - p.x) + (y - p.y)) * 4 / (p.w + p.h);
            pset(scr, x, y, index);
            mismatches += pget(scr, x, y, 0) != -index;
        }
    printf("demo: background of %d pixels set and read back, %d mismatches\n", s->rec.width * s->rec.height,
           mismatches);
}

/* The labels are the host's own text, drawn with GDI into the same bitmap
 * after the library has drawn everything. */
DEMO_STEP(45, labels)
{
    HFONT font = CreateFontA(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "Tahoma");
    HGDIOBJ old = SelectObject(s->dc, font);
    SetBkMode(s->dc, TRANSPARENT);
    SetTextColor(s->dc, RGB(252, 252, 252));
    TextOutA(s->dc, 12, 10, "qv_pix8", 7);
    SelectObject(s->dc, old);
    DeleteObject(font);
    font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "Tahoma");
    old = SelectObject(s->dc, font);
    SetTextColor(s->dc, RGB(200, 200, 200));
    const char *sub = "28 commands for 8-bit palette screens, drawn by the DLL under test";
    TextOutA(s->dc, 80, 12, sub, (int)strlen(sub));
    for (const demo_panel &p : demo_panels)
        TextOutA(s->dc, p.x + 6, p.y + p.h - 16, p.label, (int)strlen(p.label));
    SelectObject(s->dc, old);
    DeleteObject(font);
    GdiFlush();
}
