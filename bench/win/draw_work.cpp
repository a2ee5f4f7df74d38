/* draw_work.cpp: lines, box outlines, ellipses and flood fills through the
 * DLL and by the plain forms; shapes far off the screen beside the same
 * shapes cut to the screen.
 *
 * Lines draw their major points without the end point; items are pixels
 * drawn, or for the far shapes pixels visible, counted on a cleared screen. */
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "../bench_data.h"
#include "draw_plain.h"
#include "host.h"
#include "timing.h"

static void lines(host_screen &s, const std::vector<seg> &v, int32_t c)
{
    for (const seg &l : v) {
        s.rec.pos_x = l.x0;
        s.rec.pos_y = l.y0;
        qv.line8(s.word(), l.x1, l.y1, c);
    }
}

static void boxes(host_screen &s, const std::vector<seg> &v, int32_t c)
{
    for (const seg &b : v) {
        s.rec.pos_x = b.x0;
        s.rec.pos_y = b.y0;
        qv.soquare8(s.word(), b.x1, b.y1, c);
    }
}

static void ellipses(host_screen &s, const std::vector<seg> &v, int32_t c)
{
    for (const seg &b : v) {
        s.rec.pos_x = b.x0;
        s.rec.pos_y = b.y0;
        qv.circle8(s.word(), b.x1, b.y1, c);
    }
}

/* visible: the pixels one drawing leaves on a cleared w x h screen. */
template <class D> static int64_t visible(int32_t w, int32_t h, D draw)
{
    host_screen s(w, h);
    draw(s);
    return lit(s);
}

/* cut_to_screen: each line's part on a w x h screen as a line with both
 * ends on it (Liang-Barsky in doubles, ends rounded); lines that miss the
 * screen are dropped. */
static std::vector<seg> cut_to_screen(const std::vector<seg> &v, int32_t w, int32_t h)
{
    std::vector<seg> out;
    for (const seg &l : v) {
        const double dx = static_cast<double>(l.x1) - l.x0, dy = static_cast<double>(l.y1) - l.y0;
        double t0 = 0, t1 = 1;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {static_cast<double>(l.x0), (w - 1.0) - l.x0, static_cast<double>(l.y0), (h - 1.0) - l.y0};
        bool miss = false;
        for (int k = 0; k < 4 && !miss; k++) {
            if (p[k] == 0) {
                miss = q[k] < 0;
                continue;
            }
            const double t = q[k] / p[k];
            if (p[k] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            miss = t0 > t1;
        }
        if (miss)
            continue;
        out.push_back({static_cast<int32_t>(l.x0 + t0 * dx + 0.5), static_cast<int32_t>(l.y0 + t0 * dy + 0.5),
                       static_cast<int32_t>(l.x0 + t1 * dx + 0.5), static_cast<int32_t>(l.y0 + t1 * dy + 0.5)});
    }
    return out;
}

static int64_t major_sum(const std::vector<seg> &v)
{
    int64_t n = 0;
    for (const seg &l : v)
        n += std::max(llabs(static_cast<int64_t>(l.x1) - l.x0), llabs(static_cast<int64_t>(l.y1) - l.y0));
    return n;
}

static void line_rows()
{
    for (int32_t big = 0; big < 2; big++) {
        const int32_t w = big ? 1920 : 640, h = big ? 1080 : 480;
        const std::vector<seg> v = random_lines(w, h, 10000);
        host_screen s(w, h);
        int32_t c = 0;
        measure(big ? "lines_1920/qv" : "lines_640/qv", major_sum(v), [&] { lines(s, v, c = (c + 1) & 255); });
        if (!big)
            measure("lines_640/plain", major_sum(v), [&] {
                c = (c + 1) & 255;
                for (const seg &l : v)
                    plain_line(&s.rec, l.x0, l.y0, l.x1, l.y1, c);
            });
    }
    const std::vector<seg> far = far_lines(), cut = cut_to_screen(far, 640, 480);
    host_screen s(640, 480);
    int32_t c = 0;
    measure("lines_far/qv", visible(640, 480, [&](host_screen &t) { lines(t, far, 1); }),
            [&] { lines(s, far, c = (c + 1) & 255); });
    measure("lines_far_cut/qv", visible(640, 480, [&](host_screen &t) { lines(t, cut, 1); }),
            [&] { lines(s, cut, c = (c + 1) & 255); });
}

static void box_rows()
{
    const std::vector<seg> v = random_boxes(2000);
    int64_t items = 0;
    for (const seg &b : v)
        items += 2 * (llabs(static_cast<int64_t>(b.x1) - b.x0) + llabs(static_cast<int64_t>(b.y1) - b.y0));
    host_screen s(640, 480);
    int32_t c = 0;
    measure("boxes/qv", items, [&] { boxes(s, v, c = (c + 1) & 255); });
    /* the bytes the library writes, in its order: the top and bottom rows,
     * then the two columns down the rows between them */
    measure("boxes/bytes", items, [&] {
        c = (c + 1) & 255;
        for (const seg &b : v) {
            const int32_t l = std::min(b.x0, b.x1), r = std::max(b.x0, b.x1);
            const int32_t t = std::min(b.y0, b.y1), d = std::max(b.y0, b.y1);
            memset(s.row(t) + l, c, r - l + 1);
            memset(s.row(d) + l, c, r - l + 1);
            for (int32_t y = t + 1; y < d; y++) {
                uint8_t *p = s.row(y);
                p[l] = static_cast<uint8_t>(c);
                p[r] = static_cast<uint8_t>(c);
            }
        }
    });
    /* the same boxes with their corners moved onto the screen's edges */
    const std::vector<seg> far = far_boxes();
    std::vector<seg> cut;
    for (const seg &b : far)
        cut.push_back({std::clamp(b.x0, 0, 639), std::clamp(b.y0, 0, 479), std::clamp(b.x1, 0, 639),
                       std::clamp(b.y1, 0, 479)});
    measure("boxes_far/qv", visible(640, 480, [&](host_screen &t) { boxes(t, far, 1); }),
            [&] { boxes(s, far, c = (c + 1) & 255); });
    measure("boxes_far_cut/qv", visible(640, 480, [&](host_screen &t) { boxes(t, cut, 1); }),
            [&] { boxes(s, cut, c = (c + 1) & 255); });
}

static void ellipse_rows()
{
    for (int32_t r : {10, 200}) {
        std::vector<seg> v;
        for (const seg &p : circle_centres(r))
            v.push_back({p.x0 - r, p.y0 - r, p.x0 + r, p.y0 + r});
        /* each circle's own outline, counted alone on a cleared screen */
        const int64_t per = visible(640, 480, [&](host_screen &t) {
            t.rec.pos_x = 320 - r;
            t.rec.pos_y = 240 - r;
            qv.circle8(t.word(), 320 + r, 240 + r, 1);
        });
        const double items = static_cast<double>(per) * v.size();
        host_screen s(640, 480);
        int32_t c = 0;
        char name[64];
        snprintf(name, sizeof name, "ellipse_r%d/qv", r);
        measure(name, items, [&] { ellipses(s, v, c = (c + 1) & 255); });
        snprintf(name, sizeof name, "ellipse_r%d/plain", r);
        measure(name, items, [&] {
            c = (c + 1) & 255;
            for (const seg &b : v) {
                s.rec.pos_x = b.x0;
                s.rec.pos_y = b.y0;
                plain_ellipse(&s.rec, b.x1, b.y1, c);
            }
        });
    }
    /* centres a million pixels away, outlines crossing the screen: the top
     * of a circle below it, the left end of one to its right, a flat
     * ellipse across it with its ends far out, and a circle from far down
     * to the right through the screen's middle */
    const int32_t m = 1000000, diag = 1413770;
    const std::vector<seg> far = {
        {320 - m, 240, 320 + m, 240 + 2 * m},
        {100, 240 - m, 100 + 2 * m, 240 + m},
        {320 - m, 100, 320 + m, 104},
        {m - diag, m - diag, m + diag, m + diag},
    };
    host_screen s(640, 480);
    int32_t c = 0;
    measure("ellipse_far/qv", visible(640, 480, [&](host_screen &t) { ellipses(t, far, 1); }),
            [&] { ellipses(s, far, c = (c + 1) & 255); });
}

/* fills: the region of the seed given the other of indices 1 and 2, again
 * and again; items are the region's pixels. */
static void fill_rows()
{
    struct fill_job {
        const char *tag;
        int32_t w, h;
        bool maze;
    } const jobs[] = {{"whole_640", 640, 480, false}, {"whole_1920", 1920, 1080, false}, {"maze", 640, 480, true}};
    for (const fill_job &j : jobs) {
        host_screen a(j.w, j.h), b(j.w, j.h);
        const std::vector<uint8_t> pic =
            j.maze ? picture_maze(j.w, j.h) : std::vector<uint8_t>(static_cast<size_t>(j.w) * j.h, 1);
        show(a, pic);
        show(b, pic);
        const double items = static_cast<double>(lit(a));
        int32_t c = 1;
        char name[64];
        snprintf(name, sizeof name, "fill_%s/qv", j.tag);
        measure(name, items, [&] { qv.fill8(a.word(), 1, 1, c ^= 3); });
        snprintf(name, sizeof name, "fill_%s/plain", j.tag);
        c = 1;
        measure(name, items, [&] { plain_span_fill(&b.rec, 1, 1, c ^= 3); });
        snprintf(name, sizeof name, "fill_%s/span32", j.tag);
        c = 1;
        measure(name, items, [&] { span32_fill(b, 1, 1, c ^= 3); });
    }
}

void run_draw()
{
    line_rows();
    box_rows();
    ellipse_rows();
    fill_rows();
}
