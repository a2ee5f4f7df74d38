/* main.cpp: the demo host. Usage: demo_host DLL OUTDIR */
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "demo.h"
#include "png_write.h"

namespace {
// Runs the demo from start to end: load the DLL, make the screen and its window, run the
// registered steps in order, then write one PNG of the screen and one of the window. Steps enter
// the table from static initialisers in the scene files, before main starts, so the table and its
// count rely on zero initialisation. The steps call qv, which needs the loaded DLL, so loading
// comes first.
struct demo_step {
    int order;
    const char *name;
    demo_step_fn fn;
};
demo_step steps[64];
int step_count;
HMODULE dll;
}

int register_demo_step(int order, const char *name, demo_step_fn fn)
{
    if (step_count < 64)
        steps[step_count++] = {order, name, fn};
    return 1;
}

qv_command qv(const char *name)
{
    char decorated[64];
    // A 32-bit stdcall export carries its argument bytes in its name: four 4-byte arguments make
    // 16, so qv_line8 becomes _qv_line8@16.
    snprintf(decorated, sizeof decorated, "_%s@16", name);
    qv_command c = (qv_command)(void *)GetProcAddress(dll, decorated);
    if (!c) {
        printf("demo: the DLL has no %s\n", decorated);
        ExitProcess(1);
    }
    return c;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        printf("usage: demo_host DLL OUTDIR\n");
        return 2;
    }
    dll = LoadLibraryA(argv[1]);
    if (!dll) {
        printf("demo: cannot load %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    const int w = 640, h = 480;
    static dib_screen s;
    /* black until the background step sets the colours */
    static const RGBQUAD black[256] = {};
    if (!dib_screen_make(&s, w, h, black)) {
        printf("demo: no DIB section\n");
        return 1;
    }
    if (!demo_window_open(&s)) {
        printf("demo: no window\n");
        return 1;
    }

    // The order in which separate files run their static initialisers is not fixed, so the order
    // numbers decide; equal numbers keep their registration order.
    std::stable_sort(steps, steps + step_count, [](const demo_step &a, const demo_step &b) { return a.order < b.order; });
    for (int i = 0; i < step_count; i++) {
        steps[i].fn(&s);
        // GDI may batch drawing, and the next step can touch the bitmap's memory directly, so
        // pending output is finished first.
        GdiFlush();
    }
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s/showcase.png", argv[2]);
    // Bottom-up rows: the top row is the last in memory.
    const uint8_t *top = s.rec.bits + (size_t)w * (h - 1);
    if (!write_png_indexed(path, w, h, top, -w, (const uint8_t *)s.table)) {
        printf("demo: cannot write %s\n", path);
        return 1;
    }
    printf("demo: wrote %s (%d x %d, 8-bit)\n", path, w, h);
    snprintf(path, sizeof path, "%s/window.png", argv[2]);
    const int differing = demo_window_capture(&s, path);
    if (differing < 0) {
        printf("demo: cannot write %s\n", path);
        return 1;
    }
    printf("demo: wrote %s, the window read back (%d pixels differ from the screen)\n", path, differing);
    if (argc > 3 && strcmp(argv[3], "--interactive") == 0) {
        /* the middle of the ring, kept as a backdrop to turn a sprite on */
        const demo_panel &e = demo_panels[panel_ring];
        const int cx = e.x + e.w / 2, cy = e.y + 74;
        // The ring panel at (220, 248), 200 wide, gives the centre (320, 322), so the 56 x 56
        // block starts at (292, 294).
        s.rec.pos_x = cx - 28;
        s.rec.pos_y = cy - 28;
        qv("qv_gmode8")(-1, 0, 0, 0);
        qv("qv_gkeep8")(as_word(&s.rec), 20, 56, 56);
        demo_window_interact(&s, cx - 28, cy - 28, 20, 11, cx, cy);
        return 0;
    }
    DestroyWindow(demo_window);
    return 0;
}
