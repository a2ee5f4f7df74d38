/* palette_work.cpp: the nearest-colour search, on a fixed palette and with
 * the palette and the locks changing between searches; the colour step;
 * the blur of a 64 x 64 block and its update; single pixels in bulk. Each
 * beside the plain form of the tests where there is one. */
#include <random>

#include "host.h"
#include "palette_plain.h"
#include "timing.h"

/* random_palette: random colours, one entry in sixteen locked. */
static void random_palette(host_screen &s, std::mt19937 &rng, bool with_locks)
{
    for (int i = 0; i < 1024; i++)
        s.table[i] = static_cast<uint8_t>(rng());
    for (int i = 0; i < 256; i++)
        locks_set(i, with_locks && rng() % 16 == 0);
}

/* loop32_nearest: the search as a tight loop in 32-bit arithmetic, a
 * stricter baseline than the exact plain form. */
static int loop32_nearest(const uint8_t *table, const uint8_t *locks, int32_t r, int32_t g, int32_t b)
{
    int32_t best = 16777216;
    int found = 0;
    for (int i = 0; i < 256; i++) {
        if (locks[i])
            continue;
        const uint8_t *e = table + 4 * i;
        const int32_t d = (e[2] - r) * (e[2] - r) + (e[1] - g) * (e[1] - g) + (e[0] - b) * (e[0] - b);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

enum search_kind { by_qv, by_plain, by_loop32 };

static int search(search_kind k, host_screen &s, int32_t r, int32_t g, int32_t b)
{
    switch (k) {
    case by_qv: return qv.seek_resid(s.word(), r, g, b);
    case by_plain: return plain_nearest(s.table, host_locks, r, g, b);
    default: return loop32_nearest(s.table, host_locks, r, g, b);
    }
}

/* nearest_rows: 64 searches a unit for colours spread over the cube. In
 * the changing workload every search follows a new colour in one entry of
 * the table (written by the host, as a host does) and a lock turned on or
 * off through the export. */
static void nearest_rows()
{
    static const char *const names[2][3] = {{"nearest/qv", "nearest/plain", "nearest/loop32"},
                                            {"nearest_change/qv", "nearest_change/plain", "nearest_change/loop32"}};
    for (int change = 0; change < 2; change++)
        for (int k = 0; k < 3; k++) {
            host_screen s(1, 1);
            std::mt19937 rng(1);
            random_palette(s, rng, true);
            uint32_t q = 0, step = 0, turned = 0;
            volatile int sink = 0;
            measure(names[change][k], 64, [&] {
                for (int i = 0; i < 64; i++) {
                    if (change) {
                        /* the lock turned last time turns back, so the
                         * palette keeps about one entry in sixteen locked */
                        const uint32_t e = (step * 37) & 255, l = (step * 91 + 7) & 255, v = step * 2654435761u;
                        memcpy(s.table + 4 * e, &v, 4);
                        if (step)
                            locks_set(turned, host_locks[turned] ^ 1);
                        locks_set(l, host_locks[l] ^ 1);
                        turned = l;
                        step++;
                    }
                    sink = search(static_cast<search_kind>(k), s, q & 255, (q >> 8) & 255, (q >> 16) & 255);
                    q += 0x9E3779B9u;
                }
            });
            (void)sink;
        }
    for (int i = 0; i < 256; i++)
        locks_set(i, 0);
}

static void random_picture(host_screen &s, uint32_t seed)
{
    std::mt19937 rng(seed);
    random_palette(s, rng, false);
    for (auto &p : s.pixels)
        p = static_cast<uint8_t>(rng());
}

static void step_and_blur_rows()
{
    {
        host_screen s(64, 64);
        random_picture(s, 2);
        qv.clrdgr(50, 0, 0, 0);
        uint32_t i = 0;
        measure("colour_step/qv", 1, [&] {
            qv.cpset8(s.word(), i & 63, (i >> 6) & 63, (i * 7) & 255);
            i++;
        });
        i = 0;
        measure("colour_step/plain", 1, [&] {
            uint8_t &p = s.row((i >> 6) & 63)[i & 63];
            p = static_cast<uint8_t>(plain_colour_step(s.table, host_locks, p, (i * 7) & 255, 50));
            i++;
        });
        qv.clrdgr(0, 0, 0, 0);
    }
    host_screen s(64, 64);
    random_picture(s, 3);
    measure("blur_64/qv", 64 * 64, [&] {
        for (int32_t y = 0; y < 64; y++)
            for (int32_t x = 0; x < 64; x++)
                qv.pdrop8(s.word(), x, y, 50);
        qv.drop8_updat(s.word(), 0, 0, 0);
    });
    /* the plain form computes every pixel from the unchanged picture and
     * writes them after, as the queue does */
    static uint8_t out[64 * 64];
    measure("blur_64/plain", 64 * 64, [&] {
        for (int32_t y = 0; y < 64; y++)
            for (int32_t x = 0; x < 64; x++)
                out[y * 64 + x] = static_cast<uint8_t>(plain_blur(s.rec.bits, 64, 64, s.table, host_locks, x, y, 50));
        for (int32_t y = 0; y < 64; y++)
            memcpy(s.row(y), out + y * 64, 64);
    });
}

/* pixel_rows: every pixel of a 640 x 480 screen set, or read, one call a
 * pixel. */
static void pixel_rows()
{
    host_screen s(640, 480);
    uint32_t round = 0;
    measure("pset/qv", 640 * 480, [&] {
        round++;
        for (int32_t y = 0; y < 480; y++)
            for (int32_t x = 0; x < 640; x++)
                qv.pset8(s.word(), x, y, x ^ y ^ round);
    });
    volatile int32_t sink = 0;
    measure("pget/qv", 640 * 480, [&] {
        int32_t sum = 0;
        for (int32_t y = 0; y < 480; y++)
            for (int32_t x = 0; x < 640; x++)
                sum += qv.pget8(s.word(), x, y, 0);
        sink = sum;
    });
    (void)sink;
}

void run_palette()
{
    nearest_rows();
    step_and_blur_rows();
    pixel_rows();
}
