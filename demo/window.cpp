/* window.cpp: the demo host's window, which shows the 640 x 480 screen, and
 * a screenshot of it read back from the window itself. */
#include <stdio.h>
#include <string.h>

#include <vector>

#include "demo.h"
#include "png_write.h"

// Shows the 8-bit screen in a real window, reads that window back for comparison, and runs the
// interactive mode. The window procedure paints from the shared screen pointer, which
// demo_window_open sets before it creates the window. Capture and interaction use the window
// handle, so opening must come first. Messages are handled only while pump or the interactive loop
// runs, apart from those Windows sends directly to the procedure.
HWND demo_window;

namespace {
dib_screen *shown;

LRESULT CALLBACK screen_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_PAINT && shown) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        BitBlt(dc, 0, 0, shown->rec.width, shown->rec.height, shown->dc, shown->rec.view_x, shown->rec.view_y,
               SRCCOPY);
        EndPaint(w, &ps);
        return 0;
    }
    if (m == WM_ERASEBKGND)
        return 1; /* the screen covers the whole client area */
    if (m == WM_LBUTTONDOWN && shown) {
        /* the window shows the screen from the view offset on */
        const int x = (short)LOWORD(lp) + shown->rec.view_x, y = (short)HIWORD(lp) + shown->rec.view_y;
        // The reply is a negated button code, or -128 for none: -4003 is printed as 4003.
        const int32_t r = qv("qv_btnchk")(0, x, y, 0);
        if (r == -128)
            printf("demo: click at (%d, %d): no button\n", x, y);
        else
            printf("demo: click at (%d, %d): button code %d\n", x, y, -r);
        return 0;
    }
    if (m == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcA(w, m, wp, lp);
}

void pump(DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    // The body runs at least once, even for 0 ms. The signed difference survives the tick counter
    // wrapping: with end at 5 and the counter at 0xFFFFFFF0, 21 ms remain.
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(1);
    } while ((LONG)(end - GetTickCount()) > 0);
}
}

bool demo_window_open(dib_screen *s)
{
    WNDCLASSA c = {};
    c.lpfnWndProc = screen_proc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    c.lpszClassName = "qv_demo_screen";
    if (!RegisterClassA(&c))
        return false;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT r = {0, 0, s->rec.width, s->rec.height};
    // Grows the client size by the frame and caption. Left and top can turn negative, so the outer
    // size is taken as differences.
    AdjustWindowRect(&r, style, FALSE);
    // Set before creation, because the procedure paints nothing while this is null.
    shown = s;
    demo_window = CreateWindowExA(0, c.lpszClassName, "qv_pix8 demo", style | WS_VISIBLE, 0, 0, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, c.hInstance, nullptr);
    if (!demo_window)
        return false;
    s->rec.window = (qv_handle)(uintptr_t)demo_window;
    s->rec.redraw = 1;
    // Sends the pending paint at once instead of waiting for the message loop.
    UpdateWindow(demo_window);
    pump(50);
    return true;
}

int demo_window_capture(dib_screen *s, const char *path)
{
    // Lets outstanding repaints reach the window before it is read.
    pump(100);
    // DIB rows are padded to four bytes: 640 pixels take 1920 as they are, while 5 pixels take 15,
    // rounded up to 16.
    const int w = s->rec.width, h = s->rec.height, stride = (w * 3 + 3) & ~3;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h; /* top-down */
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void *bits = nullptr;
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP shot = CreateDIBSection(mem, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!mem || !shot || !bits)
        return -1;
    HGDIOBJ old = SelectObject(mem, shot);
    HDC wdc = GetDC(demo_window);
    BitBlt(mem, 0, 0, w, h, wdc, 0, 0, SRCCOPY);
    ReleaseDC(demo_window, wdc);
    // The copy may still be batched, and the loop below reads the bitmap's memory directly.
    GdiFlush();
    const uint8_t *px = (const uint8_t *)bits;
    int differing = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The expected colour is the screen's index looked up in its palette; a pixel counts
            // once however many channels differ.
            const RGBQUAD &q = s->table[s->rec.bits[QV_PIXEL_OFFSET(w, h, x, y)]];
            const uint8_t *p = px + y * stride + x * 3;
            differing += p[0] != q.rgbBlue || p[1] != q.rgbGreen || p[2] != q.rgbRed;
        }
    const bool written = write_png_bgr(path, w, h, px, stride);
    SelectObject(mem, old);
    DeleteObject(shot);
    DeleteDC(mem);
    return written ? differing : -1;
}

/* demo_window_interact: until the window is closed, the sprite turns in the
 * middle of the ring, and a click reports the button code under it. */
void demo_window_interact(dib_screen *s, int ring_x, int ring_y, int panel_slot, int sprite_slot, int cx, int cy)
{
    const int32_t scr = as_word(&s->rec);
    qv_command rtn = qv("qv_grtn8"), rotset = qv("qv_rotset8"), rot = qv("qv_grot8"), mode = qv("qv_gmode8");
    printf("demo: interactive; click a button, close the window to end\n");
    SetTimer(demo_window, 1, 40, nullptr);
    int angle = 0;
    MSG msg;
    // Closing the window posts WM_QUIT, for which GetMessage returns 0; an error gives -1, which
    // ends the loop too.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER) {
            // The backdrop goes back first, to cover the sprite's previous position before the
            // next turn is drawn.
            s->rec.pos_x = ring_x;
            s->rec.pos_y = ring_y;
            mode(-1, 0, 0, 0);
            rtn(scr, panel_slot, 0, 0);
            mode(0, 0, 0, 0);
            // The sprite is 32 x 32, so it turns about its middle.
            rotset(sprite_slot, 16, 16, 0);
            s->rec.pos_x = cx;
            s->rec.pos_y = cy;
            // A full turn is 1024 units, so 8 a tick takes 128 ticks, about five seconds at 40 ms;
            // the mask wraps 1016 + 8 to 0.
            rot(scr, angle = (angle + 8) & 1023, 0, 0);
            mode(-1, 0, 0, 0);
            InvalidateRect(demo_window, nullptr, FALSE);
            UpdateWindow(demo_window);
            // The tick is dealt with here and is not dispatched.
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
