/* test_frame.cpp: the DLL as a host sees it: its export directory, its
 * imports, the calling form of every command, and pixels on a real DIB. */
#include <string.h>

#include "dib_screen.h"
#include "export_list.h"
#include "harness.h"

static const IMAGE_NT_HEADERS32 *nt_headers(HMODULE m)
{
    const BYTE *base = (const BYTE *)m;
    const IMAGE_DOS_HEADER *dos = (const IMAGE_DOS_HEADER *)base;
    return (const IMAGE_NT_HEADERS32 *)(base + dos->e_lfanew);
}

WIN_TEST(export_directory_lists_exactly_the_commands)
{
    const BYTE *base = (const BYTE *)qv_dll();
    const IMAGE_DATA_DIRECTORY &d = nt_headers(qv_dll())->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    CHECK(d.VirtualAddress != 0);
    const IMAGE_EXPORT_DIRECTORY *e = (const IMAGE_EXPORT_DIRECTORY *)(base + d.VirtualAddress);
    const unsigned want = sizeof qv_export_list / sizeof qv_export_list[0];
    CHECK_EQ(e->NumberOfNames, want);
    /* No export without a name: the address table spans only the listed
     * ordinals, and its only filled entries are the listed commands. Gaps
     * between listed ordinals (commands not built yet) are empty. */
    unsigned lowest = ~0u, highest = 0, filled = 0;
    for (const auto &x : qv_export_list) {
        lowest = x.ordinal < lowest ? x.ordinal : lowest;
        highest = x.ordinal > highest ? x.ordinal : highest;
    }
    CHECK(e->Base >= lowest && e->Base + e->NumberOfFunctions - 1 <= highest);
    const DWORD *functions = (const DWORD *)(base + e->AddressOfFunctions);
    for (DWORD i = 0; i < e->NumberOfFunctions; i++)
        filled += functions[i] != 0;
    CHECK_EQ(filled, want);
    const DWORD *names = (const DWORD *)(base + e->AddressOfNames);
    const WORD *ordinals = (const WORD *)(base + e->AddressOfNameOrdinals);
    for (DWORD i = 0; i < e->NumberOfNames; i++) {
        const char *name = (const char *)(base + names[i]);
        unsigned ordinal = e->Base + ordinals[i];
        bool listed = false;
        for (const auto &x : qv_export_list) {
            char decorated[64];
            snprintf(decorated, sizeof decorated, "_%s@16", x.name);
            if (strcmp(decorated, name) == 0) {
                listed = true;
                CHECK_EQ(ordinal, x.ordinal);
            }
        }
        if (!listed)
            win_fail(__FILE__, __LINE__, name);
    }
}

WIN_TEST(imports_only_system_dlls)
{
    static const char *allowed[] = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "COMDLG32.dll", "msvcrt.dll"};
    const BYTE *base = (const BYTE *)qv_dll();
    const IMAGE_DATA_DIRECTORY &d = nt_headers(qv_dll())->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const IMAGE_IMPORT_DESCRIPTOR *imp = (const IMAGE_IMPORT_DESCRIPTOR *)(base + d.VirtualAddress);
    int count = 0;
    for (; d.VirtualAddress && imp->Name; imp++, count++) {
        const char *name = (const char *)(base + imp->Name);
        bool ok = false;
        for (const char *a : allowed)
            ok = ok || _stricmp(a, name) == 0;
        if (!ok)
            win_fail(__FILE__, __LINE__, name);
    }
    CHECK(count > 0);
}

/* The checker itself: a cdecl function leaves its 16 bytes on the stack and
 * must be caught; a stdcall one must pass. */
extern "C" int call_stdcall4(void *fn, int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t *status);
static int32_t __cdecl wrong_form(int32_t a, int32_t b, int32_t, int32_t) { return a - b; }
static int32_t __stdcall right_form(int32_t a, int32_t b, int32_t, int32_t) { return a - b; }

WIN_TEST(stack_checker_catches_a_wrong_calling_form)
{
    int32_t status = 0;
    CHECK_EQ(call_stdcall4((void *)wrong_form, 9, 4, 0, 0, &status), 5);
    CHECK_EQ(status, 0xFFF0); /* ESP 16 bytes short of where it started */
    CHECK_EQ(call_stdcall4((void *)right_form, 9, 4, 0, 0, &status), 5);
    CHECK_EQ(status, 0);
}

/* One harmless call per export, so that every command is called by name and
 * by ordinal through the stdcall checker. The table must name every export
 * and nothing else. */
WIN_TEST(every_command_keeps_the_calling_form)
{
    dib_screen s;
    CHECK(dib_screen_make(&s, 8, 4));
    const int32_t scr = as_word(&s.rec);
    struct {
        const char *name;
        int32_t w1, w2, w3, w4;
    } calls[] = {
        /* clang-format off */
        {"qv_btncfg", 3, 0, 0, 0},
        {"qv_btnchk", 0, -5, -5, 0},
        {"qv_circle8", scr, 4, 3, 5},
        {"qv_clrdgr", 0, 0, 0, 0},
        {"qv_cpset8", scr, 1, 1, 7},
        {"qv_dialog", 0, 2, 0, 0},
        {"qv_dialog_setprm", 3, 0, 0, 0},
        {"qv_drop8_updat", scr, 0, 0, 0},
        {"qv_fill8", scr, 0, 0, 9},
        {"qv_gdecode8", 255, 0, 0, 0},
        {"qv_gencode8", 255, 0, 0, 0},
        {"qv_getpallock", 7, 0, 0, 0},
        {"qv_gfree8", 255, 255, 0, 0},
        {"qv_gkeep8", scr, 255, 2, 2},
        {"qv_gmode8", -1, 0, 0, 0},
        {"qv_grot8", scr, 0, 0, 0},
        {"qv_grtn8", scr, 255, 0, 0},
        {"qv_invbtn", scr, 1, 1, 0},
        {"qv_line8", scr, 3, 2, 6},
        {"qv_pallock", 7, 0, 0, 0},
        {"qv_pdrop8", scr, 1, 1, 50},
        {"qv_pget8", scr, 1, 1, 0},
        {"qv_pset8", scr, 1, 1, 7},
        {"qv_rotset8", 255, 0, 0, 0},
        {"qv_seek_resid", scr, 10, 20, 30},
        {"qv_show_win", scr, 2, 0, 0},
        {"qv_soquare8", scr, 5, 3, -1},
        {"qv_tscreen", scr, 2, 0, 0},
        /* clang-format on */
    };
    for (const auto &x : qv_export_list) {
        bool found = false;
        for (const auto &c : calls)
            found = found || strcmp(c.name, x.name) == 0;
        if (!found)
            win_fail(__FILE__, __LINE__, x.name);
    }
    for (const auto &c : calls) {
        bool exported = false;
        for (const auto &x : qv_export_list)
            exported = exported || strcmp(c.name, x.name) == 0;
        if (!exported)
            win_fail(__FILE__, __LINE__, c.name);
        else
            cmd(c.name, c.w1, c.w2, c.w3, c.w4);
    }
    dib_screen_free(&s);
}

/* What qv_pset8 writes is what GDI shows at the same (x, y): the record's
 * bottom-up addressing agrees with the real bitmap. */
WIN_TEST(pixels_land_where_gdi_reads_them)
{
    RGBQUAD colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = RGBQUAD{(BYTE)(255 - i), (BYTE)(i * 7), (BYTE)i, 0};
    dib_screen s;
    CHECK(dib_screen_make(&s, 12, 5, colours));
    const int32_t scr = as_word(&s.rec);
    struct {
        int x, y, index;
    } points[] = {{0, 0, 10}, {11, 0, 20}, {0, 4, 30}, {11, 4, 40}, {5, 2, 250}};
    for (const auto &p : points) {
        CHECK_EQ(cmd("qv_pset8", scr, p.x, p.y, p.index), 0);
        CHECK_EQ(cmd("qv_pget8", scr, p.x, p.y, 0), -p.index);
        COLORREF want = RGB(colours[p.index].rgbRed, colours[p.index].rgbGreen, colours[p.index].rgbBlue);
        GdiFlush();
        CHECK_EQ(GetPixel(s.dc, p.x, p.y), want);
    }
    CHECK_EQ(s.bits[4 * 12 + 11], 20); /* (11, 0): the top row is the last in memory */
    CHECK_EQ(s.bits[11], 40);          /* (11, 4): the bottom row is the first */
    CHECK_EQ(s.bits[0], 30);
    CHECK_EQ(cmd("qv_pset8", scr, 12, 0, 1), -1);
    CHECK_EQ(cmd("qv_pget8", scr, 0, 5, 0), -512);
    CHECK_EQ(cmd("qv_pget8", scr, -1, 0, 0), -512);
    dib_screen_free(&s);
}

/* A thread the host starts and ends sends thread notifications, which must
 * leave what the module remembers alone. */
static DWORD WINAPI idle_thread(LPVOID) { return 0; }

WIN_TEST(thread_notifications_change_nothing)
{
    dib_screen s;
    CHECK(dib_screen_make(&s, 4, 4));
    CHECK_EQ(cmd("qv_pset8", as_word(&s.rec), 2, 2, 99), 0);
    HANDLE t = CreateThread(nullptr, 0, idle_thread, nullptr, 0, nullptr);
    CHECK(t != nullptr);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    CHECK_EQ(cmd("qv_pget8", as_word(&s.rec), 2, 2, 0), -99);
    dib_screen_free(&s);
}

/* The test build of the DLL, beside the one under test, fails the
 * allocation that QV_PIX8_FAIL_AT names. Each of the eight start-up blocks
 * failing in turn refuses the load, so LoadLibrary fails with the entry
 * point's refusal; with none failing the load succeeds, having asked for
 * exactly eight blocks, and the commands run. */
WIN_TEST(a_start_up_block_that_cannot_be_had_refuses_the_load)
{
    char path[MAX_PATH];
    faulty_dll_path(path, sizeof path);
    typedef int (*control_fn)(int);
    for (int fail_at = 0; fail_at <= 8; fail_at++) {
        char value[8];
        snprintf(value, sizeof value, "%d", fail_at);
        SetEnvironmentVariableA("QV_PIX8_FAIL_AT", value);
        SetLastError(0);
        HMODULE m = LoadLibraryA(path);
        const DWORD error = GetLastError();
        if (fail_at < 8) {
            if (m) {
                char what[80];
                snprintf(what, sizeof what, "loaded although start-up allocation %d failed", fail_at);
                win_fail(__FILE__, __LINE__, what);
                FreeLibrary(m);
            }
            CHECK_EQ(error, ERROR_DLL_INIT_FAILED);
            continue;
        }
        CHECK(m != nullptr);
        if (!m)
            break;
        control_fn countdown = (control_fn)(void *)GetProcAddress(m, "qv_fault_countdown");
        CHECK(countdown != nullptr);
        if (countdown)
            CHECK_EQ(countdown(-1), 0); /* all eight granted, the ninth would have failed */
        command_fn getpallock = command_in(m, "qv_getpallock");
        CHECK(getpallock != nullptr);
        if (getpallock)
            CHECK_EQ(getpallock(7, 0, 0, 0), 0);
        FreeLibrary(m);
    }
    SetEnvironmentVariableA("QV_PIX8_FAIL_AT", nullptr);
    HMODULE m = LoadLibraryA(path);
    CHECK(m != nullptr);
    if (m)
        FreeLibrary(m);
}
