/* demo.h: the demo host, a small host program of ours that loads the DLL,
 * draws a scene into an 8-bit screen and writes it to a PNG.
 *
 * Each part of the scene is a step in a file of its own, registered with
 * DEMO_STEP(order, name) and run in order on one 640 x 480 screen. */
#ifndef QV_DEMO_H
#define QV_DEMO_H

#include <stdint.h>

#include <windows.h>

#include "dib_screen.h"
#include "qv_pix8.h"

typedef int32_t(__stdcall *qv_command)(int32_t, int32_t, int32_t, int32_t);

/* qv: the command of that name, resolved from the DLL as a host does. */
qv_command qv(const char *name);

/* demo_window: the window that shows the screen, 0 when the demo runs
 * without one. */
extern HWND demo_window;

/* demo_window_open: a real window that shows the screen, which the record
 * then names, with redraw on. False when Windows refuses. */
bool demo_window_open(dib_screen *s);

/* demo_window_capture: writes what the window shows as a PNG; the number of
 * pixels that differ from the screen's colours, or -1 on failure. */
int demo_window_capture(dib_screen *s, const char *path);

/* demo_window_interact: runs the window until it is closed: the sprite in
 * sprite_slot turns about (cx, cy) over the backdrop kept in panel_slot at
 * (ring_x, ring_y), and a click prints the button code under it. */
void demo_window_interact(dib_screen *s, int ring_x, int ring_y, int panel_slot, int sprite_slot, int cx, int cy);

/* The showcase's layout: a title strip, a ramp, six panels and a row of
 * buttons. Colours: 0-63 navy to violet, 64-127 greens and yellows, 128-191
 * blues, 192-255 greys (set by the background step). */
struct demo_panel {
    int x, y, w, h;
    const char *label;
};
enum { panel_lines, panel_ellipses, panel_fill, panel_blur, panel_ring, panel_sprites, panel_count };
extern const demo_panel demo_panels[panel_count];
enum { ramp_x = 12, ramp_y = 34, ramp_w = 616, ramp_h = 20, buttons_y = 426 };

typedef void (*demo_step_fn)(dib_screen *s);
int register_demo_step(int order, const char *name, demo_step_fn fn);

#define DEMO_STEP(order, name)                                                                               \
    static void name(dib_screen *s);                                                                         \
    static const int name##_registered = register_demo_step(order, #name, name);                              \
    static void name(dib_screen *s)

static inline int32_t as_word(const void *p) { return (int32_t)(uintptr_t)p; }

#endif
