/* test_unload.cpp: a host that loads and unloads the DLL over and over,
 * using slots, packed forms, palettes and a grown blur queue in between,
 * keeps its memory: the DLL gives every block back at FreeLibrary. Each
 * cycle loads a copy of the DLL under a name of its own, as the harness
 * holds the DLL under test loaded for the whole run. */
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "dib_screen.h"
#include "harness.h"

namespace {
/* copy_of: the DLL at path copied to the temporary folder under name. */
bool copy_of(const char *path, const char *name, char *copy, size_t room)
{
    char dir[MAX_PATH];
    if (!GetTempPathA(sizeof dir, dir))
        return false;
    snprintf(copy, room, "%s%s_%lu.dll", dir, name, (unsigned long)GetCurrentProcessId());
    return CopyFileA(path, copy, FALSE) != 0;
}

/* use_everything: slots of several sizes, some with their palettes and some
 * packed, one drawn back with its palette installed, a blur queue grown past
 * its first block and left queued, and the dialog strings set. False when a
 * command did not give its result. */
bool use_everything(HMODULE m, dib_screen *s)
{
    command_fn gmode8 = command_in(m, "qv_gmode8"), gkeep8 = command_in(m, "qv_gkeep8");
    command_fn gencode8 = command_in(m, "qv_gencode8"), grtn8 = command_in(m, "qv_grtn8");
    command_fn pdrop8 = command_in(m, "qv_pdrop8"), setprm = command_in(m, "qv_dialog_setprm");
    if (!gmode8 || !gkeep8 || !gencode8 || !grtn8 || !pdrop8 || !setprm)
        return false;
    const int32_t scr = as_word(&s->rec);
    bool ok = gmode8(-1, 1, 0, 0) == 0;
    s->rec.pos_x = s->rec.pos_y = 0;
    for (int k = 0; k < 24; k++)
        ok = ok && gkeep8(scr, k, 8 + 8 * k, 4 + 4 * k) == 0;
    ok = ok && gmode8(-1, 0, 0, 0) == 0;
    for (int k = 24; k < 40; k++)
        ok = ok && gkeep8(scr, k, 96, 64) == 0;
    for (int k = 0; k < 40; k += 3)
        ok = ok && gencode8(k, 0, 0, 0) == 0;
    ok = ok && gmode8(-1, 1, 0, 0) == 0;
    static uint8_t pal_out[768];
    ok = ok && grtn8(scr, 1, 0, as_word(pal_out)) == 0;
    if (s->rec.pal_handle) { /* the palette the draw installed is the host's to delete */
        SelectPalette(s->dc, (HPALETTE)(uintptr_t)s->rec.pal_prev, TRUE);
        DeleteObject((HPALETTE)(uintptr_t)s->rec.pal_handle);
        s->rec.pal_handle = 0;
    }
    for (int i = 0; i < 9000; i++)
        ok = ok && pdrop8(scr, 1 + i % 190, 1 + i / 190 % 110, 50) == 0;
    static const char text[] = "C:\\pictures";
    ok = ok && setprm(0, as_word(text), 0, 0) == 0;
    return ok;
}
} // namespace

/* 1,000 cycles of load, use, unload: the process's committed private memory
 * after them lies within 1 MiB of what it was after a warm-up of 50. A DLL
 * that kept its blocks at unload would lose some 100 KB a cycle. */
WIN_TEST(a_thousand_loads_and_unloads_keep_the_memory_flat)
{
    char copy[MAX_PATH];
    CHECK(copy_of(qv_dll_path(), "qv_pix8_cycle", copy, sizeof copy));
    dib_screen s;
    CHECK(dib_screen_make(&s, 192, 112));
    for (int i = 0; i < 192 * 112; i++)
        s.bits[i] = (uint8_t)(i * 13 + i / 192);
    const int warm_up = 50, cycles = 1000;
    SIZE_T early = 0;
    for (int cycle = 0; cycle < warm_up + cycles && win_current_failures == 0; cycle++) {
        if (cycle == warm_up)
            early = committed_bytes();
        HMODULE m = LoadLibraryA(copy);
        CHECK(m != nullptr);
        if (!m)
            break;
        CHECK(use_everything(m, &s));
        CHECK(FreeLibrary(m));
        CHECK(GetModuleHandleA(copy) == nullptr); /* really unloaded */
    }
    const SIZE_T late = committed_bytes();
    printf("    committed private bytes %lu after %d cycles, %lu after %d more (%+ld)\n", (unsigned long)early, warm_up,
           (unsigned long)late, cycles, (long)late - (long)early);
    CHECK(late <= early + 1024 * 1024);
    dib_screen_free(&s);
    DeleteFileA(copy);
}

/* The test build counts the library's blocks; at each unload, after the
 * entry point has run, none is left. */
WIN_TEST(every_block_is_freed_at_each_unload)
{
    char faulty[MAX_PATH], copy[MAX_PATH];
    faulty_dll_path(faulty, sizeof faulty);
    CHECK(copy_of(faulty, "qv_pix8_faulty_cycle", copy, sizeof copy));
    dib_screen s;
    CHECK(dib_screen_make(&s, 192, 112));
    typedef int (*count_fn)(void);
    for (int cycle = 0; cycle < 20 && win_current_failures == 0; cycle++) {
        SetEnvironmentVariableA("QV_PIX8_LIVE_AT_UNLOAD", "not written");
        HMODULE m = LoadLibraryA(copy);
        CHECK(m != nullptr);
        if (!m)
            break;
        count_fn live = (count_fn)(void *)GetProcAddress(m, "qv_fault_live_blocks");
        CHECK(live != nullptr);
        CHECK(use_everything(m, &s));
        if (live)
            CHECK(live() >= 8 + 24 * 2 + 16); /* the start-up blocks and the slots' */
        CHECK(FreeLibrary(m));
        char left[32] = "";
        GetEnvironmentVariableA("QV_PIX8_LIVE_AT_UNLOAD", left, sizeof left);
        if (strcmp(left, "0") != 0) {
            char m2[96];
            snprintf(m2, sizeof m2, "cycle %d: blocks left at unload: %s", cycle, left);
            win_fail(__FILE__, __LINE__, m2);
        }
    }
    dib_screen_free(&s);
    DeleteFileA(copy);
}
