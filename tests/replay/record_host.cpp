/* record_host.cpp: a host whose run the replay tests record: three screens
 * (one moved to another record, one cut to another size), slots kept from
 * one and drawn into another, and between calls the host's own pixels and
 * colour-table entries, a refused call, a text no script line can hold and
 * a file dialog that another thread answers.
 *
 * Usage: record_host DLL. It prints one line, a digest of every result and
 * of the screens at the end, which must not depend on recording. */
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "dib_screen.h"

typedef int32_t(__stdcall *command)(int32_t, int32_t, int32_t, int32_t);
static HMODULE dll;
static uint32_t digest = 2166136261u;

static void mix(uint32_t v)
{
    for (int i = 0; i < 4; i++)
        digest = (digest ^ ((v >> (8 * i)) & 0xFF)) * 16777619u;
}

static int32_t qv(const char *name, int32_t a, int32_t b, int32_t c, int32_t d)
{
    char decorated[64];
    snprintf(decorated, sizeof decorated, "_%s@16", name);
    command f = (command)(void *)GetProcAddress(dll, decorated);
    if (!f) {
        printf("record_host: no %s\n", decorated);
        ExitProcess(1);
    }
    const int32_t r = f(a, b, c, d);
    mix((uint32_t)r);
    return r;
}

static int32_t word(const void *p) { return (int32_t)(uintptr_t)p; }

static void mix_screen(const dib_screen &s)
{
    for (int i = 0; i < s.rec.width * s.rec.height; i++)
        mix(s.rec.bits[i]);
    for (int i = 0; i < 256; i++)
        mix(*(const uint32_t *)&s.table[i]);
}

/* own_dialog: a visible dialog of this process; the desktop may show
 * another test's at the same time. */
static BOOL CALLBACK own_dialog(HWND w, LPARAM out)
{
    char name[16];
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(w) || !GetClassNameA(w, name, sizeof name) ||
        strcmp(name, "#32770") != 0)
        return TRUE;
    *(HWND *)out = w;
    return FALSE;
}

/* answer_dialog: finds this process's file dialog and confirms a file
 * that is there in every Wine prefix. */
static DWORD WINAPI answer_dialog(LPVOID)
{
    for (int i = 0; i < 400; i++) {
        HWND d = nullptr;
        EnumWindows(own_dialog, (LPARAM)&d);
        if (d) {
            Sleep(300);
            SendMessageA(GetDlgItem(d, 0x47C), WM_SETTEXT, 0, (LPARAM) "C:\\windows\\win.ini");
            PostMessageA(d, WM_COMMAND, IDOK, 0);
            for (int k = 0; k < 100 && IsWindow(d); k++)
                Sleep(50);
            if (IsWindow(d))
                PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        Sleep(25);
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 2 || !(dll = LoadLibraryA(argv[1]))) {
        printf("usage: record_host DLL\n");
        return 2;
    }
    static dib_screen a, b, c;
    if (!dib_screen_make(&a, 64, 48) || !dib_screen_make(&b, 40, 30, nullptr, 9) || !dib_screen_make(&c, 30, 20, nullptr, 3))
        return 1;
    const int32_t sa = word(&a.rec), sb = word(&b.rec), sc = word(&c.rec);
    static uint8_t palette[768];
    static char path[260];

    /* drawing on a, with the host's own pixels and colours between calls */
    a.rec.pos_x = 2;
    a.rec.pos_y = 3;
    qv("qv_line8", sa, 60, 40, 200);
    qv("qv_soquare8", sa, 20, 30, -7);
    for (int y = 10; y < 20; y++)
        for (int x = 30; x < 50; x++)
            dib_at(&a, x, y) = (uint8_t)(x * y);
    /* through the DIB's table too, as a host must for GDI's fills to agree */
    RGBQUAD colours[256];
    memcpy(colours, a.table, sizeof colours);
    colours[17].rgbRed = 250;
    colours[17].rgbReserved = 99; /* the byte an indexed PNG cannot hold */
    dib_screen_set_colours(&a, colours);
    qv("qv_fill8", sa, 1, 1, 17);
    qv("qv_circle8", sa, 40, 44, 5);
    qv("qv_pget8", sa, 2, 3, 0);
    qv("qv_seek_resid", sa, 250, 17, 17);
    qv("qv_clrdgr", 40, 0, 0, 0);
    qv("qv_cpset8", sa, 5, 5, 255);
    qv("qv_pdrop8", sa, 33, 12, 60);
    qv("qv_pdrop8", sa, 34, 12, 60);
    dib_at(&a, 0, 0) = 77;
    qv("qv_drop8_updat", sa, 0, 0, 0);

    /* slots: kept from a with its palette, drawn into b and c */
    qv("qv_gmode8", 3, 1, 0, 0);
    a.rec.pos_x = 28;
    a.rec.pos_y = 8;
    qv("qv_gkeep8", sa, 5, 24, 16);
    qv("qv_gkeep8", sa, 6, 16, 16);
    b.rec.pos_x = 4;
    b.rec.pos_y = 6;
    qv("qv_grtn8", sb, 5, 0, word(palette));
    for (int i = 0; i < 768; i++)
        mix(palette[i]);
    qv("qv_gencode8", 6, 0, 0, 0);
    qv("qv_grtn8", sb, 6, 0, word(palette)); /* compressed: refused by the command */
    qv("qv_gdecode8", 6, 0, 0, 0);
    qv("qv_rotset8", 6, 8, 8, 0);
    c.rec.pos_x = 15;
    c.rec.pos_y = 10;
    c.rec.pal_mode = 1;
    qv("qv_grot8", sc, 200, 0, 0);
    memcpy(colours, b.table, sizeof colours);
    colours[3].rgbGreen = 1; /* the host changes b between calls */
    dib_screen_set_colours(&b, colours);
    qv("qv_grot8", sb, 700, 0, 0);

    /* b's record moves: the same pixels under another record are a new screen */
    static dib_screen moved;
    moved = b;
    const int32_t sm = word(&moved.rec);
    moved.rec.pos_x = 1;
    moved.rec.pos_y = 1;
    qv("qv_line8", sm, 30, 25, 11);
    /* a cut to its top half: a record of another size is a new screen too */
    a.rec.height = 24;
    a.rec.bits = a.bits + 64 * 24;
    qv("qv_pset8", sa, 63, 23, 1);
    a.rec.height = 48;
    a.rec.bits = a.bits;
    qv("qv_pset8", sa, 63, 47, 2);

    /* buttons on a screen without a window, and a hit test */
    a.rec.window_id = 2;
    a.rec.fore_color = RGB(200, 17, 17);
    qv("qv_btncfg", 1, 8, 8, 0);
    qv("qv_invbtn", sa, 40, 30, 0);
    qv("qv_btnchk", 0, 44, 34, 0);

    /* a refused call and a text no script line can hold */
    qv("qv_pset8", 0, 1, 1, 1);
    qv("qv_dialog_setprm", 1, word("a title # with a hash"), 0, 0);
    qv("qv_dialog_setprm", 0, word("C:\\windows"), 0, 0);
    qv("qv_dialog_setprm", 2, word("Settings|*.ini|"), 0, 0);
    HANDLE t = CreateThread(nullptr, 0, answer_dialog, nullptr, 0, nullptr);
    const int32_t chosen = qv("qv_dialog", 0, 0, 0, word(path));
    WaitForSingleObject(t, 20000);
    printf("record_host: dialog %d \"%s\"\n", (int)chosen, path);

    mix_screen(a);
    mix_screen(b);
    mix_screen(c);
    printf("record_host: digest %08x\n", (unsigned)digest);
    return 0;
}
