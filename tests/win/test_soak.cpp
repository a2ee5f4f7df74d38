/* test_soak.cpp: a million random calls through the real DLL, on DIB
 * screens in memory DCs, with the process's commit size watched. Dialogs
 * are left out (they wait for a user); everything else takes random words. */
#include <string.h>

#include <windows.h>

#include "dib_screen.h"
#include "export_list.h"
#include "harness.h"

namespace {
uint32_t rng = 12345;
uint32_t next() { return rng = rng * 1664525u + 1013904223u; }

int32_t word(const qv_screen_rec &r)
{
    static const int32_t edges[] = {0, 1, -1, 255, 256, 1023, 1024, 32767, 32768, INT32_MIN, INT32_MAX, 2, 3, 64};
    switch (next() >> 29) {
    case 0:
    case 1: return edges[(next() >> 8) % 14];
    case 2:
    case 3: return (int32_t)((next() >> 8) % (uint32_t)(r.width + 40)) - 20;
    case 4: return (int32_t)next();
    default: return (int32_t)((next() >> 8) % 100) - 30;
    }
}

/* Every command of the export list, in the order of their ordinals. */
enum { command_count = sizeof qv_export_list / sizeof qv_export_list[0] };
} // namespace

WIN_TEST(million_random_calls_keep_the_process_whole)
{
    dib_screen s[3];
    const int sizes[3][2] = {{4, 1}, {64, 48}, {160, 120}};
    for (int i = 0; i < 3; i++)
        CHECK(dib_screen_make(&s[i], sizes[i][0], sizes[i][1]));
    static char text[600], path[260];
    static uint8_t pal_out[768];
    SIZE_T early = 0;
    const long total = 1000000;
    for (long call = 0; call < total && win_current_failures == 0; call++) {
        if (call == total / 5)
            early = committed_bytes();
        int c = (int)((next() >> 8) % command_count);
        dib_screen &d = s[(next() >> 8) % 3];
        d.rec.pos_x = word(d.rec);
        d.rec.pos_y = word(d.rec);
        d.rec.redraw = 0;
        d.rec.fore_color = next() & 0xFFFFFF;
        int32_t w[4] = {as_word(&d.rec), word(d.rec), word(d.rec), word(d.rec)};
        const char *name = qv_export_list[c].name;
        if (!strcmp(name, "qv_btncfg") || !strcmp(name, "qv_btnchk") || !strcmp(name, "qv_clrdgr") ||
            !strcmp(name, "qv_gdecode8") || !strcmp(name, "qv_gencode8") || !strcmp(name, "qv_getpallock") ||
            !strcmp(name, "qv_gfree8") || !strcmp(name, "qv_gmode8") || !strcmp(name, "qv_pallock") ||
            !strcmp(name, "qv_rotset8"))
            w[0] = word(d.rec);
        if (!strcmp(name, "qv_gkeep8")) {
            w[2] = (int32_t)((next() >> 8) % 80); /* real memory: sizes a host would keep */
            w[3] = (int32_t)((next() >> 8) % 80);
        }
        if (!strcmp(name, "qv_grtn8"))
            w[3] = as_word(pal_out);
        if (!strcmp(name, "qv_dialog")) {
            w[1] = 2 + (int32_t)((next() >> 8) % 5); /* no mode that opens a dialog */
            w[3] = as_word(path);
        }
        if (!strcmp(name, "qv_dialog_setprm")) {
            size_t n = (next() >> 8) % (sizeof text - 1);
            memset(text, 'a' + (int)(n % 26), n);
            text[n] = 0;
            w[1] = as_word(text);
        }
        if (!strcmp(name, "qv_show_win") || !strcmp(name, "qv_tscreen"))
            d.rec.window = 0; /* no window: the platform call is refused, harmlessly */
        cmd(name, w[0], w[1], w[2], w[3]);
    }
    SIZE_T late = committed_bytes();
    /* 1 MiB of room for the allocator settling; a leak of two bytes a call
     * over the last 800 000 calls would already exceed it. */
    printf("    committed private bytes %lu after %ld calls, %lu after %ld\n", (unsigned long)early, total / 5,
           (unsigned long)late, total);
    CHECK(late <= early + 1024 * 1024);
    for (dib_screen &x : s)
        dib_screen_free(&x);
}
