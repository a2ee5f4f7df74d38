/* recipe_check.c: runs the reference's screen program with a second thread
 * that looks at its window: the pixels the three commands drew must show
 * there; a palette installed by a draw-back on the window's own thread must
 * leave its handles in the record; and after the program's teardown every
 * handle it and the library made must be gone while the palette the DC
 * started with stays. The program's main is renamed recipe_main; its record
 * is the global `screen`. Prints what differs; exit 0 when nothing does. */
#include <stdio.h>
#include <windows.h>

#include "qv_pix8.h"

int recipe_main(void);
extern qv_screen_rec screen;

#define GREEN RGB(0, 255, 0)
#define BLUE RGB(0, 0, 255)
#define RED RGB(255, 0, 0)
#define WHITE RGB(255, 255, 255)
#define BLACK RGB(0, 0, 0)

/* What the program's comments say it draws, read back from the window. */
static const struct {
    int x, y;
    COLORREF want;
    const char *what;
} probes[] = {
    {10, 10, GREEN, "the line's first point"},
    {149, 109, GREEN, "the line's last point"},
    {150, 110, WHITE, "the line's end point, never drawn"},
    {60, 10, BLUE, "the ellipse's top"},
    {60, 90, BLUE, "the ellipse's bottom"},
    {10, 50, BLUE, "the ellipse's left end"},
    {110, 50, BLUE, "the ellipse's right end"},
    {60, 50, WHITE, "the ellipse's centre"},
    {120, 20, BLACK, "the button's top-left corner"},
    {140, 40, BLACK, "the button's bottom-right corner"},
    {130, 30, RED, "the button's inside"},
    {141, 41, WHITE, "beside the button"},
};
enum { probe_count = sizeof probes / sizeof probes[0] };

static int failures;
static WNDPROC program_proc;
static unsigned char palette[768];

static void fail(const char *what)
{
    printf("FAIL: %s\n", what);
    failures++;
}

/* A draw-back with palette carry, run by the window's thread: the calls go
 * where the program's own would, one at a time. */
static LRESULT CALLBACK probe_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_APP) {
        qv_gmode8(-1, 1, 0, 0);
        screen.pos_x = 0;
        screen.pos_y = 0;
        if (qv_gkeep8(QV_WORD(&screen), 9, 8, 8) != QV_OK ||
            qv_grtn8(QV_WORD(&screen), 9, 0, QV_WORD(palette)) != QV_OK)
            fail("the draw-back with palette carry was refused");
        return 0;
    }
    return CallWindowProcA(program_proc, w, m, wp, lp);
}

static int shows_all(HWND w)
{
    HDC dc = GetDC(w);
    int i, good = 1;
    for (i = 0; i < probe_count; i++)
        good &= GetPixel(dc, probes[i].x, probes[i].y) == probes[i].want;
    ReleaseDC(w, dc);
    return good;
}

static DWORD WINAPI look(LPVOID unused)
{
    HWND w = NULL;
    HDC dc;
    int i, tries;
    (void)unused;
    for (tries = 0; tries < 200 && !(w = FindWindowA("qv_screen", "qv_pix8")); tries++)
        Sleep(50);
    if (!w) {
        fail("no window of class qv_screen came up");
        return 0;
    }
    for (tries = 0; tries < 200 && !shows_all(w); tries++)
        Sleep(50);
    dc = GetDC(w);
    for (i = 0; i < probe_count; i++) {
        COLORREF got = GetPixel(dc, probes[i].x, probes[i].y);
        if (got != probes[i].want) {
            printf("FAIL: (%d, %d), %s: window shows %06lx, expected %06lx\n", probes[i].x, probes[i].y, probes[i].what,
                   (unsigned long)got, (unsigned long)probes[i].want);
            failures++;
        }
    }
    ReleaseDC(w, dc);
    if (GetObjectType((HGDIOBJ)screen.brush) != OBJ_BRUSH)
        fail("qv_invbtn left no brush in the record");
    if (screen.pal_handle != 0)
        fail("a palette handle before any draw-back");

    program_proc = (WNDPROC)SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)probe_proc);
    SendMessageA(w, WM_APP, 0, 0);
    if (GetObjectType((HGDIOBJ)screen.pal_handle) != OBJ_PAL)
        fail("the draw-back left no palette in pal_handle");
    if ((HGDIOBJ)screen.pal_prev != GetStockObject(DEFAULT_PALETTE))
        fail("pal_prev is not the palette the memory DC started with");
    if (screen.pal_count != 256)
        fail("pal_count is not 256");
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 0;
}

int main(void)
{
    HANDLE looker = CreateThread(NULL, 0, look, NULL, 0, NULL);
    int rc = recipe_main();
    WaitForSingleObject(looker, INFINITE);
    if (rc != 0)
        fail("the teardown's DeleteObject or DeleteDC failed");
    if (GetObjectType((HGDIOBJ)screen.brush) != 0)
        fail("the brush outlived the teardown");
    if (GetObjectType((HGDIOBJ)screen.pal_handle) != 0)
        fail("the installed palette outlived the teardown");
    if (GetObjectType((HGDIOBJ)screen.mem_dc) != 0)
        fail("the memory DC outlived the teardown");
    if (GetObjectType((HGDIOBJ)screen.pal_prev) != OBJ_PAL)
        fail("the DC's first palette did not survive");
    printf("screen program: %d probes, %d failures\n", probe_count, failures);
    return failures != 0;
}
