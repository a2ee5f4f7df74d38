/* test_threads.cpp: commands that work only on the screen they are given
 * and on module state nobody changes meanwhile run on four threads at once,
 * each on screens of its own, and give what a single thread gives: fills,
 * colour steps, nearest searches, straight and turned draw-backs, lines,
 * boxes, ellipses and pixels. */
#include <string.h>

#include <vector>

#include <windows.h>

#include "dib_screen.h"
#include "harness.h"

namespace {
enum { workers = 4, calls = 20000, side_w = 64, side_h = 48 };

struct commands {
    command_fn fill8, cpset8, seek_resid, grtn8, grot8, line8, soquare8, circle8, pset8;
};
commands dll_commands;
HANDLE start_together; /* set once every thread is made, so that they overlap */

command_fn resolve(const char *name) { return command_in(qv_dll(), name); }

/* One worker's screen, its results, and its own generator. */
struct worker {
    int id;
    dib_screen s;
    std::vector<int32_t> results;
};

uint32_t step(uint32_t &g) { return g = g * 1664525u + 1013904223u; }

/* noise: a maze-like screen of indices 0 and 1 with a few of 2 and 3. */
void noise(worker &w, uint32_t &g)
{
    for (int i = 0; i < side_w * side_h; i++) {
        const uint32_t r = step(g) >> 24;
        w.s.bits[i] = (uint8_t)(r < 120 ? 0 : r < 240 ? 1 : 2 + (r & 1));
    }
}

DWORD WINAPI run_worker(LPVOID arg)
{
    worker &w = *(worker *)arg;
    if (start_together)
        WaitForSingleObject(start_together, INFINITE);
    const commands &c = dll_commands;
    uint32_t g = 0x9E3779B9u * (uint32_t)(w.id + 1);
    const int32_t scr = as_word(&w.s.rec);
    noise(w, g);
    for (int i = 0; i < calls; i++) {
        const uint32_t r = step(g);
        const int32_t x = (int32_t)((step(g) >> 16) % (side_w + 8)) - 4,
                      y = (int32_t)((step(g) >> 16) % (side_h + 8)) - 4;
        w.s.rec.pos_x = (int32_t)((step(g) >> 16) % side_w);
        w.s.rec.pos_y = (int32_t)((step(g) >> 16) % side_h);
        int32_t got = 0;
        switch ((r >> 24) % 10) {
        case 0:
            if (i % 500 == 0) { /* a whole screen of one index, filled */
                memset(w.s.bits, 1, side_w * side_h);
                got = c.fill8(scr, x & 31, y & 31, 2);
                noise(w, g);
            } else {
                got = c.fill8(scr, x, y, (int32_t)(r & 3));
            }
            break;
        case 1:
        case 2: got = c.cpset8(scr, x, y, (int32_t)(r & 255)); break;
        case 3: got = c.seek_resid(scr, (int32_t)(r & 255), (int32_t)(r >> 8 & 255), (int32_t)(r >> 16 & 255)); break;
        case 4: got = c.grtn8(scr, 1 + (int32_t)(r % 3), 0, 0); break;
        case 5: got = c.grot8(scr, (int32_t)(r & 1023), 0, 0); break;
        case 6: got = c.line8(scr, x, y, (int32_t)(r & 3) - (int32_t)(r >> 9 & 1)); break;
        case 7: got = c.soquare8(scr, x, y, (int32_t)(r & 3)); break;
        case 8: got = c.circle8(scr, x, y, (int32_t)(r & 3)); break;
        default: got = c.pset8(scr, x, y, (int32_t)(r & 3)); break;
        }
        w.results.push_back(got);
    }
    return 0;
}

void colours(RGBQUAD *t, int seed)
{
    for (int i = 0; i < 256; i++)
        t[i] = RGBQUAD{(BYTE)(i * 3 + seed), (BYTE)(i * 7 ^ seed), (BYTE)(255 - i), 0};
}

bool make_workers(worker *w)
{
    bool ok = true;
    for (int t = 0; t < workers; t++) {
        RGBQUAD table[256];
        colours(table, 17 * t);
        w[t].id = t;
        w[t].results.clear();
        w[t].results.reserve(calls);
        ok = ok && dib_screen_make(&w[t].s, side_w, side_h, table);
    }
    return ok;
}
} // namespace

WIN_TEST(separate_screens_on_four_threads_give_the_single_thread_pixels)
{
    dll_commands = {resolve("qv_fill8"),    resolve("qv_cpset8"),  resolve("qv_seek_resid"),
                    resolve("qv_grtn8"),    resolve("qv_grot8"),   resolve("qv_line8"),
                    resolve("qv_soquare8"), resolve("qv_circle8"), resolve("qv_pset8")};
    CHECK(dll_commands.fill8 && dll_commands.cpset8 && dll_commands.seek_resid && dll_commands.grtn8 &&
          dll_commands.grot8 && dll_commands.line8 && dll_commands.soquare8 && dll_commands.circle8 &&
          dll_commands.pset8);
    if (win_current_failures)
        return;
    /* The shared state the commands read, set before the threads start:
     * three slots, the rotation, the step percentage, transparency and
     * some locked entries. */
    dib_screen src;
    CHECK(dib_screen_make(&src, 32, 32));
    for (int i = 0; i < 32 * 32; i++)
        src.bits[i] = (uint8_t)(i * 5 % 7);
    CHECK_EQ(cmd("qv_gmode8", 3, 0, 0, 0), 0);
    for (int k = 1; k <= 3; k++) {
        src.rec.pos_x = 2 * k;
        src.rec.pos_y = k;
        CHECK_EQ(cmd("qv_gkeep8", as_word(&src.rec), k, 9 + 4 * k, 7 + 3 * k), 0);
    }
    CHECK_EQ(cmd("qv_rotset8", 2, 4, 3, 0), 0);
    CHECK_EQ(cmd("qv_clrdgr", 40, 0, 0, 0), 0);
    for (int i = 0; i < 256; i += 5)
        CHECK_EQ(cmd("qv_pallock", i, 1, 0, 0), 0);

    static worker alone[workers], together[workers];
    CHECK(make_workers(alone) && make_workers(together));
    for (int t = 0; t < workers; t++)
        run_worker(&alone[t]);
    HANDLE threads[workers];
    start_together = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    for (int t = 0; t < workers; t++)
        threads[t] = CreateThread(nullptr, 0, run_worker, &together[t], 0, nullptr);
    SetEvent(start_together);
    WaitForMultipleObjects(workers, threads, TRUE, INFINITE);
    CloseHandle(start_together);
    start_together = nullptr;
    for (int t = 0; t < workers; t++) {
        CloseHandle(threads[t]);
        CHECK(together[t].results == alone[t].results);
        CHECK(memcmp(together[t].s.bits, alone[t].s.bits, side_w * side_h) == 0);
        dib_screen_free(&alone[t].s);
        dib_screen_free(&together[t].s);
    }
    /* the lock table as it was set */
    for (int i = 0; i < 256; i++)
        CHECK_EQ(cmd("qv_getpallock", i, 0, 0, 0), i % 5 == 0 ? -1 : 0);
    for (int i = 0; i < 256; i += 5)
        cmd("qv_pallock", i, 0, 0, 0);
    CHECK_EQ(cmd("qv_gfree8", 1, 3, 0, 0), 0);
    CHECK_EQ(cmd("qv_gmode8", -1, 0, 0, 0), 0);
    CHECK_EQ(cmd("qv_clrdgr", 0, 0, 0, 0), 0);
    dib_screen_free(&src);
}
