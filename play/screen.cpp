/* screen.cpp: making and freeing the playground's screen. */
#include "screen.h"

#include "palettes.h"

// Fills a colour table for the DIB screen, and on release frees the record's GDI objects before
// the screen.
bool screen_make(play_screen *s, int w, int h, int palette, int fill)
{
    RGBQUAD colours[256];
    fill_palette(palette, (uint8_t *)colours);
    return dib_screen_make(s, w, h, colours, fill);
}

void screen_free(play_screen *s)
{
    if (s->dc && s->rec.pal_handle) {
        // A palette should not be deleted while selected into a DC, so the previous one goes back
        // first.
        SelectPalette(s->dc, (HPALETTE)(uintptr_t)s->rec.pal_prev, TRUE);
        DeleteObject((HGDIOBJ)(uintptr_t)s->rec.pal_handle);
    }
    if (s->rec.brush)
        DeleteObject((HGDIOBJ)(uintptr_t)s->rec.brush);
    dib_screen_free(s);
}
