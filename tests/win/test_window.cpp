/* test_window.cpp: buttons, window style and the file dialogs on real
 * windows. Every wait is bounded, so a dialog that does not show or does not
 * close fails the test instead of hanging it. */
#include <string.h>

#include <initializer_list>

#include "dib_screen.h"
#include "harness.h"

namespace {
const char window_class[] = "qv_window_test";

/* Each window counts its paint messages in its user data. */
LRESULT CALLBACK counting_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_PAINT) {
        SetWindowLongPtrA(w, GWLP_USERDATA, GetWindowLongPtrA(w, GWLP_USERDATA) + 1);
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

/* make_window: a shown, painted top-level window with a white client area. */
HWND make_window(int x, int y, DWORD ex_style = 0)
{
    static bool registered;
    if (!registered) {
        WNDCLASSA c = {};
        c.lpfnWndProc = counting_proc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        c.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        c.lpszClassName = window_class;
        registered = RegisterClassA(&c) != 0;
    }
    HWND w = CreateWindowExA(ex_style, window_class, "qv window test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 240, 180,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    CHECK(w != nullptr);
    UpdateWindow(w);
    pump_messages(50);
    return w;
}

int paints(HWND w) { return (int)GetWindowLongPtrA(w, GWLP_USERDATA); }

void activate(HWND w)
{
    SetForegroundWindow(w);
    SetActiveWindow(w);
    pump_messages(30);
}

COLORREF colour_of(const dib_screen *s, int index)
{
    const RGBQUAD &q = s->table[index];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

/* gdi_index: the index GDI itself writes into this screen's kind of DIB for
 * a solid brush of the colour. */
int gdi_index(const dib_screen *s, COLORREF colour)
{
    dib_screen probe;
    if (!dib_screen_make(&probe, 4, 1, s->table))
        return -1;
    HBRUSH b = CreateSolidBrush(colour);
    RECT r = {0, 0, 4, 1};
    FillRect(probe.dc, &r, b);
    GdiFlush();
    DeleteObject(b);
    int index = probe.bits[0];
    dib_screen_free(&probe);
    return index;
}

/* Clear buttons left by earlier tests and start at entry 0, 20 x 20. */
void fresh_buttons()
{
    cmd("qv_btncfg", 2, 0, 63, 0);
    cmd("qv_btncfg", 0, 0, 0, 0);
    cmd("qv_btncfg", 1, 20, 20, 0);
}
} // namespace

WIN_TEST(button_paints_the_dib_and_shows_in_the_window_at_the_view_offset)
{
    dib_screen s;
    CHECK(dib_screen_make(&s, 96, 64));
    memset(s.bits, 200, 96 * 64);
    HWND w = make_window(10, 10);
    fresh_buttons();
    s.rec.window = (qv_handle)(uintptr_t)w;
    s.rec.redraw = 1;
    s.rec.view_x = 8;
    s.rec.view_y = 4;
    s.rec.fore_color = RGB(80, 75, 70); /* not on the grey ramp: GDI picks the nearest */
    const int interior = gdi_index(&s, s.rec.fore_color);
    CHECK(interior > 0 && interior != 200);
    HBRUSH host_brush = CreateSolidBrush(RGB(1, 2, 3));
    s.rec.brush = (qv_handle)(uintptr_t)host_brush;

    CHECK_EQ(cmd("qv_invbtn", as_word(&s.rec), 40, 30, 0), 0);
    GdiFlush();
    HDC wdc = GetDC(w);
    for (int y = 27; y <= 53; y++)
        for (int x = 37; x <= 63; x++) {
            const bool in = x >= 40 && x <= 60 && y >= 30 && y <= 50;
            const bool frame = in && (x == 40 || x == 60 || y == 30 || y == 50);
            const int want = !in ? 200 : frame ? 0 : interior;
            if (dib_at(&s, x, y) != want) {
                CHECK_EQ(dib_at(&s, x, y), want);
                printf("      at (%d, %d)\n", x, y);
                y = 99;
                break;
            }
            const COLORREF shown = GetPixel(wdc, x - 8, y - 4);
            const COLORREF want_shown = !in ? RGB(255, 255, 255) : colour_of(&s, want);
            if (shown != want_shown) {
                CHECK_EQ(shown, want_shown);
                printf("      window at (%d, %d)\n", x - 8, y - 4);
                y = 99;
                break;
            }
        }
    CHECK_EQ(GetObjectType(host_brush), 0); /* the host's brush is gone */
    HBRUSH now = (HBRUSH)(uintptr_t)s.rec.brush;
    CHECK_EQ(GetObjectType(now), OBJ_BRUSH);
    LOGBRUSH lb = {};
    CHECK(GetObjectA(now, sizeof lb, &lb) == sizeof lb);
    CHECK_EQ(lb.lbColor, RGB(80, 75, 70));

    /* without redraw the bitmap changes and the window does not */
    s.rec.redraw = 0;
    CHECK_EQ(cmd("qv_invbtn", as_word(&s.rec), 10, 40, 0), 0);
    GdiFlush();
    CHECK_EQ(dib_at(&s, 10, 40), 0);
    CHECK_EQ(dib_at(&s, 15, 45), interior);
    CHECK_EQ(GetPixel(wdc, 10 - 8, 40 - 4), RGB(255, 255, 255));
    CHECK_EQ(GetPixel(wdc, 15 - 8, 45 - 4), RGB(255, 255, 255));
    CHECK_EQ(GetPixel(wdc, 40 - 8, 30 - 4), RGB(0, 0, 0)); /* the first button still shows */
    ReleaseDC(w, wdc);
    DeleteObject((HBRUSH)(uintptr_t)s.rec.brush);
    DestroyWindow(w);
    dib_screen_free(&s);
}

/* A screen with window 0 and redraw set: the button goes into the bitmap
 * and the table, and nothing is painted on the display, whose device
 * context window 0 would give. */
WIN_TEST(button_without_a_window_paints_only_the_bitmap)
{
    dib_screen s;
    CHECK(dib_screen_make(&s, 96, 64));
    memset(s.bits, 200, 96 * 64);
    fresh_buttons();
    s.rec.window = 0;
    s.rec.redraw = 1;
    s.rec.view_x = s.rec.view_y = 0;
    HDC desktop = GetDC(nullptr);
    COLORREF before[3];
    const int at[3][2] = {{41, 31}, {50, 40}, {40, 30}};
    for (int i = 0; i < 3; i++)
        before[i] = GetPixel(desktop, at[i][0], at[i][1]);
    /* the bitmap's black frame and white interior, unlike a plain desktop */
    s.rec.fore_color = RGB(255, 255, 255);
    CHECK_EQ(cmd("qv_invbtn", as_word(&s.rec), 40, 30, 0), 0);
    GdiFlush();
    CHECK_EQ(dib_at(&s, 40, 30), 0);
    CHECK_EQ(dib_at(&s, 50, 40), 255);
    for (int i = 0; i < 3; i++)
        CHECK_EQ(GetPixel(desktop, at[i][0], at[i][1]), before[i]);
    ReleaseDC(nullptr, desktop);
    /* registered all the same */
    CHECK_EQ(cmd("qv_btncfg", 2, 0, 0, 1), 0);
    DeleteObject((HBRUSH)(uintptr_t)s.rec.brush);
    dib_screen_free(&s);
}

/* A window with a DC of its own keeps what is selected into it between
 * GetDC calls, so it shows whether the screen's palette was put back. */
WIN_TEST(button_with_a_palette_puts_the_window_palette_back)
{
    static bool registered;
    if (!registered) {
        WNDCLASSA c = {};
        c.style = CS_OWNDC;
        c.lpfnWndProc = DefWindowProcA;
        c.hInstance = GetModuleHandleA(nullptr);
        c.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        c.lpszClassName = "qv_window_test_owndc";
        registered = RegisterClassA(&c) != 0;
    }
    HWND w = CreateWindowExA(0, "qv_window_test_owndc", "qv own dc", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 240, 180,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    CHECK(w != nullptr);
    UpdateWindow(w);
    pump_messages(50);
    dib_screen s;
    CHECK(dib_screen_make(&s, 64, 48));
    struct {
        WORD version, count;
        PALETTEENTRY e[256];
    } lp = {0x300, 256, {}};
    for (int i = 0; i < 256; i++)
        lp.e[i] = PALETTEENTRY{(BYTE)i, (BYTE)i, (BYTE)i, 0};
    HPALETTE pal = CreatePalette((LOGPALETTE *)&lp);
    fresh_buttons();
    s.rec.window = (qv_handle)(uintptr_t)w;
    s.rec.redraw = 1;
    s.rec.pal_handle = (qv_handle)(uintptr_t)pal;
    s.rec.fore_color = RGB(77, 77, 77);
    HDC own = GetDC(w);
    HGDIOBJ before = GetCurrentObject(own, OBJ_PAL);
    ReleaseDC(w, own);
    CHECK(before != (HGDIOBJ)pal);
    CHECK_EQ(cmd("qv_invbtn", as_word(&s.rec), 20, 10, 0), 0);
    own = GetDC(w);
    CHECK(GetCurrentObject(own, OBJ_PAL) == before);
    CHECK_EQ(GetPixel(own, 20, 10), RGB(0, 0, 0));
    CHECK_EQ(GetPixel(own, 30, 20), RGB(77, 77, 77));
    ReleaseDC(w, own);
    CHECK_EQ(GetObjectType(pal), OBJ_PAL); /* the screen's palette is the host's */
    DeleteObject((HBRUSH)(uintptr_t)s.rec.brush);
    DestroyWindow(w);
    DeleteObject(pal);
    dib_screen_free(&s);
}

WIN_TEST(hit_test_answers_for_the_active_window_only)
{
    HWND a = make_window(10, 10), b = make_window(300, 10);
    dib_screen sa, sb;
    CHECK(dib_screen_make(&sa, 64, 48));
    CHECK(dib_screen_make(&sb, 64, 48));
    sa.rec.window = (qv_handle)(uintptr_t)a;
    sb.rec.window = (qv_handle)(uintptr_t)b;
    sb.rec.window_id = -56;
    fresh_buttons();
    cmd("qv_invbtn", as_word(&sa.rec), 10, 10, 0); /* entry 0 */
    cmd("qv_invbtn", as_word(&sa.rec), 15, 15, 0); /* entry 1, overlapping */
    cmd("qv_invbtn", as_word(&sb.rec), 10, 10, 0); /* entry 2, the other window */
    struct {
        HWND active;
        int x, y;
        int32_t result;
    } rows[] = {
        {a, 12, 12, -1000}, /* entries 0 and 2 hold it: a's own */
        {a, 20, 20, -1000}, /* 0 and 1: the lower index */
        {a, 33, 33, -1001},
        {a, 10, 12, -128}, /* on the frame */
        {b, 12, 12, 1000 * 56 - 1000 - 2},
        {b, 33, 33, -128},
        {a, 12, 12, -1000}, /* back again */
    };
    for (const auto &r : rows) {
        activate(r.active);
        CHECK(GetActiveWindow() == r.active);
        const int32_t got = cmd("qv_btnchk", 0, r.x, r.y, 0);
        if (got != r.result) {
            CHECK_EQ(got, r.result);
            printf("      at (%d, %d), window %s active\n", r.x, r.y, r.active == a ? "a" : "b");
        }
    }
    DestroyWindow(a);
    DestroyWindow(b);
    dib_screen_free(&sa);
    dib_screen_free(&sb);
}

WIN_TEST(tool_screen_leaves_only_the_tool_window_style)
{
    HWND w = make_window(10, 10, WS_EX_CLIENTEDGE | WS_EX_ACCEPTFILES | WS_EX_CONTROLPARENT);
    dib_screen s;
    CHECK(dib_screen_make(&s, 4, 4));
    s.rec.window = (qv_handle)(uintptr_t)w;
    const LONG before = GetWindowLongA(w, GWL_EXSTYLE);
    for (int32_t mode : {1, 2, 3, 5, -1}) {
        CHECK_EQ(cmd("qv_tscreen", as_word(&s.rec), mode, 0, 0), 0);
        CHECK_EQ(GetWindowLongA(w, GWL_EXSTYLE), before);
        CHECK(!IsIconic(w));
    }
    CHECK_EQ(cmd("qv_tscreen", as_word(&s.rec), 0, 0, 0), 0);
    /* Wine keeps WS_EX_WINDOWEDGE on a thick frame and WS_EX_TOPMOST as it
       was; every bit the window was made with is gone */
    CHECK_EQ(GetWindowLongA(w, GWL_EXSTYLE) & ~0x108, 0x80);
    DestroyWindow(w);
    dib_screen_free(&s);
}

WIN_TEST(minimising_leaves_the_active_window_active)
{
    HWND w = make_window(10, 10), other = make_window(300, 10);
    dib_screen s;
    CHECK(dib_screen_make(&s, 4, 4));
    s.rec.window = (qv_handle)(uintptr_t)w;
    struct {
        const char *command;
        int32_t mode;
    } rows[] = {{"qv_tscreen", 4}, {"qv_show_win", 0}};
    for (const auto &r : rows) {
        ShowWindow(w, SW_RESTORE);
        activate(other);
        CHECK(!IsIconic(w));
        CHECK(GetActiveWindow() == other);
        CHECK_EQ(cmd(r.command, as_word(&s.rec), r.mode, 0, 0), 0);
        pump_messages(50);
        if (!IsIconic(w)) {
            printf("      %s mode %d did not minimise\n", r.command, r.mode);
            CHECK(IsIconic(w));
        }
        CHECK(GetActiveWindow() == other);
    }
    ShowWindow(w, SW_RESTORE);
    pump_messages(30);
    CHECK_EQ(cmd("qv_show_win", as_word(&s.rec), 2, 0, 0), 0);
    pump_messages(30);
    CHECK(!IsIconic(w));
    DestroyWindow(w);
    DestroyWindow(other);
    dib_screen_free(&s);
}

WIN_TEST(update_delivers_a_pending_paint_at_once)
{
    HWND w = make_window(10, 10);
    dib_screen s;
    CHECK(dib_screen_make(&s, 4, 4));
    s.rec.window = (qv_handle)(uintptr_t)w;
    const int start = paints(w);
    InvalidateRect(w, nullptr, TRUE);
    CHECK_EQ(cmd("qv_show_win", as_word(&s.rec), 2, 0, 0), 0);
    CHECK_EQ(paints(w), start); /* no message pumped: nothing painted yet */
    CHECK_EQ(cmd("qv_show_win", as_word(&s.rec), 1, 0, 0), 0);
    CHECK_EQ(paints(w), start + 1);
    CHECK_EQ(cmd("qv_show_win", as_word(&s.rec), 1, 0, 0), 0);
    CHECK_EQ(paints(w), start + 1); /* nothing pending any more */
    DestroyWindow(w);
    dib_screen_free(&s);
}

/* ---- file dialogs ---- */

namespace {
/* What the driving thread does with the dialog it finds, and what it saw. */
struct dialog_script {
    const char *type_name; /* typed into the file-name box and confirmed; null cancels */
    bool answer_prompt;    /* answer an overwrite prompt with Yes */
    DWORD wait_ms;         /* how long to look for the dialog */
    DWORD thread;          /* the thread that shows the dialog */
    bool found, prompted, closed;
    char title[600];
    int type_count;
    char types[4][64];
    char patterns[4][64];
};

struct find_ctx {
    HWND owner; /* null: an unowned dialog; else a box owned by it */
    HWND found;
};

BOOL CALLBACK find_dialog(HWND w, LPARAM p)
{
    find_ctx *c = (find_ctx *)p;
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (strcmp(cls, "#32770") == 0 && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == c->owner) {
        c->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND wait_for_dialog(DWORD thread, HWND owner, DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    do {
        find_ctx c = {owner, nullptr};
        EnumThreadWindows(thread, find_dialog, (LPARAM)&c);
        if (c.found)
            return c.found;
        Sleep(20);
    } while ((LONG)(end - GetTickCount()) > 0);
    return nullptr;
}

LRESULT send_bounded(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutA(w, m, wp, lp, SMTO_ABORTIFHUNG, 3000, &r))
        return -1;
    return (LRESULT)r;
}

DWORD WINAPI drive_dialog(LPVOID p)
{
    dialog_script *s = (dialog_script *)p;
    HWND dlg = wait_for_dialog(s->thread, nullptr, s->wait_ms);
    if (!dlg)
        return 0;
    s->found = true;
    Sleep(300); /* let the dialog fill its controls */
    send_bounded(dlg, WM_GETTEXT, sizeof s->title, (LPARAM)s->title);
    HWND types = GetDlgItem(dlg, 0x470);
    LRESULT n = send_bounded(types, CB_GETCOUNT, 0, 0);
    s->type_count = (int)n;
    for (int i = 0; i < n && i < 4; i++)
        if (send_bounded(types, CB_GETLBTEXTLEN, i, 0) < (LRESULT)sizeof s->types[i])
            send_bounded(types, CB_GETLBTEXT, i, (LPARAM)s->types[i]);
    /* The dialog runs in this process and keeps each item's pattern, as a
       wide string, in the item's data. */
    for (int i = 0; i < n && i < 4; i++) {
        const LRESULT d = send_bounded(types, CB_GETITEMDATA, i, 0);
        const wchar_t *w = (const wchar_t *)d;
        if (d == 0 || d == -1 || IsBadReadPtr(w, sizeof(wchar_t)))
            continue;
        for (int k = 0; k < 63 && !IsBadReadPtr(w + k, sizeof(wchar_t)) && w[k]; k++)
            s->patterns[i][k] = (char)w[k];
    }
    if (s->type_name) {
        send_bounded(GetDlgItem(dlg, 0x47C), WM_SETTEXT, 0, (LPARAM)s->type_name);
        PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    } else {
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    }
    if (s->answer_prompt) {
        HWND box = wait_for_dialog(s->thread, dlg, 5000);
        if (box) {
            s->prompted = true;
            PostMessageA(box, WM_COMMAND, IDYES, 0);
        }
    }
    /* make sure the dialog goes, whatever happened */
    for (int i = 0; i < 100 && IsWindow(dlg); i++) {
        if (i % 25 == 24) {
            HWND box = wait_for_dialog(s->thread, dlg, 0);
            if (box)
                PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
            PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        }
        Sleep(50);
    }
    s->closed = !IsWindow(dlg);
    return 0;
}

/* run_dialog: qv_dialog on this thread, driven by another one. */
int32_t run_dialog(int32_t mode, char *path, dialog_script *s)
{
    s->thread = GetCurrentThreadId();
    if (!s->wait_ms)
        s->wait_ms = 10000;
    HANDLE t = CreateThread(nullptr, 0, drive_dialog, s, 0, nullptr);
    CHECK(t != nullptr);
    const int32_t r = cmd("qv_dialog", 0, mode, 0, as_word(path));
    if (WaitForSingleObject(t, 20000) != WAIT_OBJECT_0) {
        win_fail(__FILE__, __LINE__, "the dialog driver did not finish");
        TerminateThread(t, 1);
    }
    CloseHandle(t);
    return r;
}

/* A folder of its own with two files in it; the current directory is put
 * back after every dialog, since a dialog moves it. */
struct dialog_folder {
    char dir[MAX_PATH], cwd[MAX_PATH];
    dialog_folder()
    {
        GetCurrentDirectoryA(sizeof cwd, cwd);
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        char made[MAX_PATH];
        snprintf(made, sizeof made, "%sqv_dialog_%lu", tmp, GetCurrentProcessId());
        CreateDirectoryA(made, nullptr);
        GetLongPathNameA(made, dir, sizeof dir);
        for (const char *name : {"pick.bmp", "keep.txt"}) {
            char p[MAX_PATH];
            snprintf(p, sizeof p, "%s\\%s", dir, name);
            HANDLE f = CreateFileA(p, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            CHECK(f != INVALID_HANDLE_VALUE);
            CloseHandle(f);
        }
    }
    ~dialog_folder()
    {
        SetCurrentDirectoryA(cwd);
        for (const char *name : {"pick.bmp", "keep.txt", "new.txt"}) {
            char p[MAX_PATH];
            snprintf(p, sizeof p, "%s\\%s", dir, name);
            DeleteFileA(p);
        }
        RemoveDirectoryA(dir);
    }
    void restore_cwd() { SetCurrentDirectoryA(cwd); }
    bool path_is(const char *path, const char *name) const
    {
        char want[MAX_PATH];
        snprintf(want, sizeof want, "%s\\%s", dir, name);
        return _stricmp(path, want) == 0;
    }
};

void set_string(int32_t which, const char *text) { CHECK_EQ(cmd("qv_dialog_setprm", which, as_word(text), 0, 0), 0); }

/* check_types: the dialog listed exactly these display texts and patterns. */
void check_types(const dialog_script &s, std::initializer_list<const char *> pairs, int line)
{
    const int n = (int)pairs.size() / 2;
    bool same = s.type_count == n;
    int i = 0;
    for (const char *const *p = pairs.begin(); same && p != pairs.end(); p += 2, i++)
        same = strcmp(s.types[i], p[0]) == 0 && strcmp(s.patterns[i], p[1]) == 0;
    if (same)
        return;
    char m[512];
    int at = snprintf(m, sizeof m, "file types: got %d:", s.type_count);
    for (int k = 0; k < s.type_count && k < 4 && at < 400; k++)
        at += snprintf(m + at, sizeof m - at, " [%s|%s]", s.types[k], s.patterns[k]);
    snprintf(m + at, sizeof m - at, ", expected %d", n);
    win_fail(__FILE__, line, m);
}

bool none_left(const char *path, char fill)
{
    for (int i = 0; i < 260; i++)
        if (path[i] == fill)
            return false;
    return true;
}
} // namespace

WIN_TEST(open_dialog_lists_the_filter_and_hands_back_the_path)
{
    dialog_folder f;
    set_string(0, f.dir);
    set_string(1, "qv open test");
    set_string(2, "Bitmaps|*.bmp|All files|*.*|");
    char path[272];
    memset(path, '#', sizeof path);
    dialog_script s = {};
    s.type_name = "pick.bmp"; /* relative: found in the start directory */
    CHECK_EQ(run_dialog(0, path, &s), -1);
    f.restore_cwd();
    CHECK(s.found && s.closed);
    CHECK(strcmp(s.title, "qv open test") == 0);
    check_types(s, {"Bitmaps", "*.bmp", "All files", "*.*"}, __LINE__);
    if (!f.path_is(path, "pick.bmp")) {
        printf("      path %s\n", path);
        CHECK(f.path_is(path, "pick.bmp"));
    }
    CHECK_EQ(path[260], '#'); /* nothing past the 260 bytes */

    /* cancelled: 0, and the host's buffer is still overwritten */
    memset(path, '#', sizeof path);
    dialog_script c = {};
    CHECK_EQ(run_dialog(0, path, &c), 0);
    f.restore_cwd();
    CHECK(c.found && c.closed);
    CHECK(none_left(path, '#'));
    CHECK_EQ(path[260], '#');
}

WIN_TEST(directory_and_title_stay_while_the_filter_is_used_up)
{
    dialog_folder f;
    set_string(0, f.dir);
    set_string(1, "qv kept test");
    set_string(2, "Texts|*.txt|");
    char path[272];
    dialog_script first = {};
    CHECK_EQ(run_dialog(0, path, &first), 0);
    f.restore_cwd();
    check_types(first, {"Texts", "*.txt"}, __LINE__);

    /* nothing set again: same title, same start directory, no filter */
    dialog_script second = {};
    second.type_name = "keep.txt";
    CHECK_EQ(run_dialog(0, path, &second), -1);
    f.restore_cwd();
    CHECK(second.found && second.closed);
    CHECK(strcmp(second.title, "qv kept test") == 0);
    check_types(second, {}, __LINE__);
    if (!f.path_is(path, "keep.txt")) {
        printf("      path %s\n", path);
        CHECK(f.path_is(path, "keep.txt"));
    }
}

WIN_TEST(two_filter_texts_list_the_pairs_of_the_whole_buffer)
{
    dialog_folder f;
    set_string(0, f.dir);
    set_string(1, "qv two texts");
    set_string(2, "ABCDEFGH|*.x|");
    set_string(2, "A|*.a");
    char path[272];
    dialog_script s = {};
    CHECK_EQ(run_dialog(0, path, &s), 0);
    f.restore_cwd();
    CHECK(s.found && s.closed);
    check_types(s, {"A", "*.a", "GH", "*.x"}, __LINE__);
}

WIN_TEST(save_dialog_asks_before_overwriting)
{
    dialog_folder f;
    set_string(0, f.dir);
    set_string(1, "qv save test");
    char path[272];
    struct {
        const char *name;
        bool prompt;
        int32_t result;
    } rows[] = {
        {"keep.txt", true, -1}, /* exists: confirmed with Yes */
        {"new.txt", false, -1}, /* new: no question */
        {nullptr, false, 0},    /* cancelled */
    };
    for (const auto &r : rows) {
        memset(path, '#', sizeof path);
        set_string(2, "Texts|*.txt|");
        dialog_script s = {};
        s.type_name = r.name;
        s.answer_prompt = r.prompt;
        CHECK_EQ(run_dialog(1, path, &s), r.result);
        f.restore_cwd();
        CHECK(s.found && s.closed);
        CHECK(strcmp(s.title, "qv save test") == 0);
        CHECK_EQ(s.prompted, r.prompt);
        if (r.name && !f.path_is(path, r.name)) {
            printf("      %s: path %s\n", r.name, path);
            CHECK(f.path_is(path, r.name));
        }
        CHECK(none_left(path, '#'));
    }
}

WIN_TEST(other_dialog_modes_show_nothing_and_keep_the_filter)
{
    dialog_folder f;
    set_string(0, f.dir);
    set_string(1, "qv no dialog");
    set_string(2, "Only|*.q|");
    char path[272];
    for (int32_t mode : {2, -1}) {
        memset(path, '#', sizeof path);
        dialog_script s = {};
        s.wait_ms = 1500;
        CHECK_EQ(run_dialog(mode, path, &s), 0);
        CHECK(!s.found);
        CHECK_EQ(path[0], '#');
        CHECK_EQ(path[259], '#');
    }
    dialog_script s = {};
    CHECK_EQ(run_dialog(0, path, &s), 0);
    f.restore_cwd();
    CHECK(s.found && s.closed);
    CHECK(strcmp(s.title, "qv no dialog") == 0);
    check_types(s, {"Only", "*.q"}, __LINE__);
}

WIN_TEST(an_overlong_title_is_cut_to_its_buffer)
{
    dialog_folder f;
    char title[700];
    memset(title, 'T', sizeof title);
    title[sizeof title - 1] = 0;
    set_string(0, f.dir);
    set_string(1, title);
    char path[272];
    dialog_script s = {};
    CHECK_EQ(run_dialog(0, path, &s), 0);
    f.restore_cwd();
    CHECK(s.found && s.closed);
    CHECK_EQ(strlen(s.title), 511);
}
