/* palettes.h: the named colour tables a script's screen can start with. */
#ifndef QV_PLAY_PALETTES_H
#define QV_PLAY_PALETTES_H

#include <stdint.h>

extern const char *const palette_names[];
extern const int palette_count;

/* fill_palette: entry i of palette `which` as blue, green, red, 0 (the
 * order of a DIB's colour table). */
void fill_palette(int which, uint8_t table[256 * 4]);

#endif
