/* peer_allegro.cpp: Allegro 4 behind the wrappers of peers.h. */
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include "peers.h"

// Gives the benchmarks 8-bit Allegro drawing through opaque handles, each a small heap struct
// around one library pointer that the wrappers unwrap on every call. al_start comes before the
// rest. The nearest-colour search also depends on al_pal, which al_palette_from fills.
struct al_bmp {
    BITMAP *b;
};
struct al_rle {
    RLE_SPRITE *r;
};
static PALETTE al_pal;

bool al_start()
{
    // Passing atexit lets the library register its own shutdown, so the wrappers need no stop
    // call; zero means success.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return false;
    set_color_depth(8);
    return true;
}
/* al_create: a cleared bitmap; Allegro leaves a new one's pixels as the
 * allocator gave them, and the workloads count what a drawing lights. */
al_bmp *al_create(int w, int h)
{
    BITMAP *b = create_bitmap_ex(8, w, h);
    clear_bitmap(b);
    return new al_bmp{b};
}
void al_destroy(al_bmp *b)
{
    destroy_bitmap(b->b);
    delete b;
}
uint8_t *al_row(al_bmp *b, int y) { return b->b->line[y]; }
void al_line(al_bmp *b, int x1, int y1, int x2, int y2, int c) { line(b->b, x1, y1, x2, y2, c); }
void al_rect(al_bmp *b, int x1, int y1, int x2, int y2, int c) { rect(b->b, x1, y1, x2, y2, c); }
void al_ellipse(al_bmp *b, int cx, int cy, int rx, int ry, int c) { ellipse(b->b, cx, cy, rx, ry, c); }
void al_floodfill(al_bmp *b, int x, int y, int c) { floodfill(b->b, x, y, c); }
void al_blit(al_bmp *src, al_bmp *dst, int dx, int dy) { blit(src->b, dst->b, 0, 0, dx, dy, src->b->w, src->b->h); }
void al_masked_blit(al_bmp *src, al_bmp *dst, int dx, int dy)
{
    masked_blit(src->b, dst->b, 0, 0, dx, dy, src->b->w, src->b->h);
}
void al_rotate_sprite(al_bmp *dst, al_bmp *spr, int x, int y, double degrees)
{
    // Allegro's fixed-point angles divide a full turn into 256, so 90 degrees becomes 64.0 before
    // ftofix.
    rotate_sprite(dst->b, spr->b, x, y, ftofix(degrees * 256.0 / 360.0));
}
void al_pivot_sprite(al_bmp *dst, al_bmp *spr, int x, int y, int cx, int cy, double degrees)
{
    pivot_sprite(dst->b, spr->b, x, y, cx, cy, ftofix(degrees * 256.0 / 360.0));
}
void al_draw_sprite(al_bmp *dst, al_bmp *spr, int x, int y) { draw_sprite(dst->b, spr->b, x, y); }
void al_palette_from(const uint8_t *table)
{
    for (int i = 0; i < 256; i++) {
        // Entries are blue first, so red sits at offset 2; dropping two bits takes 255 to 63, the
        // top of Allegro's 6-bit range.
        al_pal[i].r = table[4 * i + 2] >> 2;
        al_pal[i].g = table[4 * i + 1] >> 2;
        al_pal[i].b = table[4 * i] >> 2;
    }
}
// The query is shifted like the palette, or 8-bit values would be compared with 6-bit ones.
int al_bestfit(int r, int g, int b) { return bestfit_color(al_pal, r >> 2, g >> 2, b >> 2); }
al_rle *al_rle_make(al_bmp *b) { return new al_rle{get_rle_sprite(b->b)}; }
void al_rle_free(al_rle *r)
{
    destroy_rle_sprite(r->r);
    delete r;
}
void al_rle_draw(al_bmp *dst, al_rle *r, int x, int y) { draw_rle_sprite(dst->b, r->r, x, y); }
