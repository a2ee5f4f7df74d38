/* peers.h: the peer libraries the benchmarks measure beside this one,
 * behind small wrappers so that their headers stay in their own files.
 * Allegro 4 memory bitmaps and SDL2 surfaces are 8-bit and top-down;
 * OpenCV images are 8-bit single-channel. None of this reaches the DLL. */
#ifndef QV_BENCH_PEERS_H
#define QV_BENCH_PEERS_H

#include <stdint.h>

/* Allegro 4 (8-bit colour depth, no system driver). */
struct al_bmp;
bool al_start();
al_bmp *al_create(int w, int h);
void al_destroy(al_bmp *b);
uint8_t *al_row(al_bmp *b, int y);
void al_line(al_bmp *b, int x1, int y1, int x2, int y2, int c);
void al_rect(al_bmp *b, int x1, int y1, int x2, int y2, int c);
void al_ellipse(al_bmp *b, int cx, int cy, int rx, int ry, int c);
void al_floodfill(al_bmp *b, int x, int y, int c);
void al_blit(al_bmp *src, al_bmp *dst, int dx, int dy);
void al_masked_blit(al_bmp *src, al_bmp *dst, int dx, int dy); /* index 0 transparent */
void al_rotate_sprite(al_bmp *dst, al_bmp *spr, int x, int y, double degrees);
/* pivot_sprite: the sprite's point (cx, cy) onto (x, y), turned about it */
void al_pivot_sprite(al_bmp *dst, al_bmp *spr, int x, int y, int cx, int cy, double degrees);
void al_draw_sprite(al_bmp *dst, al_bmp *spr, int x, int y); /* index 0 transparent */
/* bestfit over a palette of 6-bit components taken from an 8-bit table
 * (blue, green, red, unused per entry) */
void al_palette_from(const uint8_t *table);
int al_bestfit(int r, int g, int b);
struct al_rle;
al_rle *al_rle_make(al_bmp *b);
void al_rle_free(al_rle *r);
void al_rle_draw(al_bmp *dst, al_rle *r, int x, int y);

/* SDL2 8-bit surfaces sharing one palette. */
struct sd_surf;
sd_surf *sd_create(int w, int h);
void sd_destroy(sd_surf *s);
uint8_t *sd_row(sd_surf *s, int y);
void sd_key(sd_surf *s, int key, bool rle); /* key < 0: none */
void sd_blit(sd_surf *src, sd_surf *dst, int x, int y);

/* OpenCV 8-bit single-channel images. */
struct cv_img;
cv_img *cv_create(int w, int h);
void cv_destroy(cv_img *m);
uint8_t *cv_row(cv_img *m, int y);
void cv_line(cv_img *m, int x1, int y1, int x2, int y2, int c);
void cv_floodfill(cv_img *m, int x, int y, int c); /* four-connected */

#endif
