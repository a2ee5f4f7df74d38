/* peer_sdl.cpp: SDL2 surfaces behind the wrappers of peers.h. */
#include <SDL.h>

#include "peers.h"

// Creates, keys and blits 8-bit SDL surfaces through opaque handles; the first sd_create builds
// the one palette they all share.
struct sd_surf {
    SDL_Surface *s;
};
static SDL_Palette *sd_pal;

sd_surf *sd_create(int w, int h)
{
    if (!sd_pal) {
        sd_pal = SDL_AllocPalette(256);
        SDL_Color c[256];
        for (int i = 0; i < 256; i++)
            c[i] = SDL_Color{(Uint8)i, (Uint8)(i * 7), (Uint8)(i * 13), 255};
        SDL_SetPaletteColors(sd_pal, c, 0, 256);
    }
    SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_SetSurfacePalette(s, sd_pal);
    return new sd_surf{s};
}
void sd_destroy(sd_surf *s)
{
    SDL_FreeSurface(s->s);
    delete s;
}
uint8_t *sd_row(sd_surf *s, int y)
{
    // Rows are pitch bytes apart, which can be more than the width.
    return static_cast<uint8_t *>(s->s->pixels) + static_cast<size_t>(y) * s->s->pitch;
}
void sd_key(sd_surf *s, int key, bool rle)
{
    // A negative key switches keying off, and 0 is then only a filler.
    SDL_SetColorKey(s->s, key >= 0 ? SDL_TRUE : SDL_FALSE, key >= 0 ? key : 0);
    SDL_SetSurfaceRLE(s->s, rle ? 1 : 0);
}
void sd_blit(sd_surf *src, sd_surf *dst, int x, int y)
{
    // SDL writes the clipped rectangle back into r, so it is rebuilt for each blit.
    SDL_Rect r{x, y, src->s->w, src->s->h};
    SDL_BlitSurface(src->s, nullptr, dst->s, &r);
}
