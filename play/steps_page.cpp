/* steps_page.cpp: the page of pictures (steps_page.h). */
#include "steps_page.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "capture_file.h"
#include "checked/check_diff.h"
#include "picture.h"
#include "png_write.h"
#include "script.h"

// Turns a run of calls into a folder of pictures with an HTML index. For each screen it keeps a
// copy of the colour table, then the pixels; after a call it compares the screen with that copy,
// draws an entry when the change is chosen, and refreshes the copy. The state is file-level, so it
// serves one page at a time: steps_begin comes first, steps_loaded supplies a screen's first copy,
// steps_failed acts on the call last passed to steps_after_call, and steps_finish writes the index
// from the collected entries.
enum { outline_side = 1280 };
static const uint8_t outline[3] = {255, 0, 255};

struct step_entry {
    int line, screen, result, pixels, entries;
    long call, index;
    bool failed;
    int w, h;
    std::string text, file;
};

static bool on;
static std::string out;
static int bound = 100;
static long total = -1, changing, calls;
static std::vector<step_entry> entries;
static std::vector<uint8_t> copies[max_screens + 1];
/* the last call, for steps_failed */
static int last_n, last_line, last_result;
static const play_screen *last_screen;
static std::string last_text;

bool steps_begin(const char *out_dir, int max_entries)
{
    // The result is ignored because the folder may already exist; the attributes decide instead,
    // so a plain file of that name gives false.
    CreateDirectoryA(out_dir, nullptr);
    const DWORD a = GetFileAttributesA(out_dir);
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    on = true;
    out = out_dir;
    bound = max_entries;
    return true;
}

void steps_expect_total(long t) { total = t; }

static void take(int n, const play_screen *s)
{
    const size_t size = (size_t)s->rec.width * s->rec.height;
    copies[n].resize(capture_table + size);
    memcpy(copies[n].data(), s->table, capture_table);
    memcpy(copies[n].data() + capture_table, s->rec.bits, size);
}

void steps_loaded(int n, const play_screen *s)
{
    if (on)
        take(n, s);
}

/* shown: whether the k-th call that changed a screen gets an entry. */
static bool shown(long k)
{
    const long half = bound / 2 > 0 ? bound / 2 : 1;
    // A negative total means it is unknown, so no spacing can be worked out and the first bound
    // changes are shown.
    if (total < 0)
        return k <= bound;
    if (total <= bound || k <= half || k == total)
        return true;
    // Rounded up so that the rest adds at most half entries besides the last: with bound 100 and
    // total 1000, half is 50 and every is 999 / 50 = 19, which picks 69, 88 and so on up to 1000.
    const long every = (total - half + half - 1) / half;
    return (k - half) % every == 0;
}

static int scale_for(int w, int h)
{
    const int side = w > h ? w : h;
    // Whole-number division: 320 x 200 gives 4, 100 x 50 gives 12 and is cut to 8, and a side
    // above 1280 gives 0 and is raised to 1.
    const int s = outline_side / side;
    return s > 8 ? 8 : s < 1 ? 1 : s;
}

static void paint(picture *p, int x0, int y0, int n, int m)
{
    for (int y = y0 < 0 ? 0 : y0; y < y0 + m && y < p->h; y++)
        for (int x = x0 < 0 ? 0 : x0; x < x0 + n && x < p->w; x++)
            memcpy(&p->rgb[3 * ((size_t)y * p->w + x)], outline, 3);
}

/* draw_outline: the changed cells' borders, or a frame round their box. */
static void draw_outline(picture *p, int w, int h, const std::vector<bool> &changed, int scale)
{
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && changed[(size_t)y * w + x]; };
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (!at(x, y))
                continue;
            x0 = x < x0 ? x : x0;
            y0 = y < y0 ? y : y0;
            x1 = x > x1 ? x : x1;
            y1 = y > y1 ? y : y1;
            if (scale < 4)
                continue;
            const int px = p->left + x * scale, py = p->top + y * scale;
            if (!at(x - 1, y))
                paint(p, px, py, 1, scale);
            if (!at(x + 1, y))
                paint(p, px + scale - 1, py, 1, scale);
            if (!at(x, y - 1))
                paint(p, px, py, scale, 1);
            if (!at(x, y + 1))
                paint(p, px, py + scale - 1, scale, 1);
        }
    // x1 is still -1 when no cell changed, as with a colour-table change alone or a null before,
    // and then there is no box to frame.
    if (scale >= 4 || x1 < 0)
        return;
    /* the frame, clipped to the screen's part of the picture */
    const int l = x0 * scale - 1, t = y0 * scale - 1, r = (x1 + 1) * scale, b = (y1 + 1) * scale;
    const int sw = w * scale, sh = h * scale, ox = p->left, oy = p->top;
    // At scale 2, changed columns 3 to 5 cover pixels 6 to 11, so l is 5 and r is 12; a side that
    // falls off the screen is left out, not moved inward.
    for (int x = l; x <= r; x++) {
        if (x >= 0 && x < sw && t >= 0)
            paint(p, ox + x, oy + t, 1, 1);
        if (x >= 0 && x < sw && b < sh)
            paint(p, ox + x, oy + b, 1, 1);
    }
    for (int y = t; y <= b; y++) {
        if (y >= 0 && y < sh && l >= 0)
            paint(p, ox + l, oy + y, 1, 1);
        if (y >= 0 && y < sh && r < sw)
            paint(p, ox + r, oy + y, 1, 1);
    }
}

/* add_entry: the picture of s with the pixels where it differs from
 * `before` outlined. */
static void add_entry(int n, const play_screen *s, const uint8_t *before, int line, const std::string &text, int result,
                      bool failed)
{
    const int w = s->rec.width, h = s->rec.height;
    std::vector<bool> changed((size_t)w * h);
    step_entry e;
    e.pixels = 0;
    e.entries = 0;
    for (int i = 0; i < 256; i++)
        e.entries += before && memcmp(before + 4 * i, (const uint8_t *)s->table + 4 * i, 4) != 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Row y counts from the top while bits holds the bottom row first: in a 4 x 3 screen,
            // x = 1, y = 0 is byte 1 + 4 * 2 = 9.
            const size_t i = (size_t)x + (size_t)w * (h - 1 - y);
            if (before && before[capture_table + i] != s->rec.bits[i]) {
                changed[(size_t)y * w + x] = true;
                e.pixels++;
            }
        }
    const int scale = scale_for(w, h);
    picture p;
    draw_picture(&p, w, h, s->rec.bits, s->table, scale);
    draw_outline(&p, w, h, changed, scale);
    char name[32];
    // Named after the call, so an entry redrawn by steps_failed for the same call overwrites the
    // earlier picture.
    snprintf(name, sizeof name, "step-%06ld.png", calls);
    if (!write_png_rgb((out + "/" + name).c_str(), p.w, p.h, p.rgb.data()))
        fprintf(stderr, "cannot write %s/%s\n", out.c_str(), name);
    e.line = line;
    e.screen = n;
    e.result = result;
    e.call = calls;
    e.index = changing;
    e.failed = failed;
    e.w = p.w;
    e.h = p.h;
    e.text = text;
    e.file = name;
    entries.push_back(e);
}

void steps_after_call(int n, const play_screen *s, int line, const char *call_text, int result)
{
    if (!on)
        return;
    calls++;
    last_n = n;
    last_screen = s;
    last_line = line;
    last_text = call_text;
    last_result = result;
    if (n == 0)
        return;
    std::vector<uint8_t> &c = copies[n];
    const uint32_t size = (uint32_t)s->rec.width * (uint32_t)s->rec.height;
    // A copy taken here equals the screen, so the comparison below returns and the call is not
    // counted as a change.
    if (c.size() != capture_table + size)
        take(n, s); /* a screen line of the script: no before to compare */
    if (diff_first(c.data(), (const uint8_t *)s->table, 0, capture_table) == capture_table &&
        diff_first(c.data() + capture_table, s->rec.bits, 0, size) == size)
        return;
    changing++;
    if (shown(changing))
        add_entry(n, s, c.data(), line, call_text, result, false);
    // The copy is replaced only now, since add_entry needs the old one; changes without an entry
    // refresh it too, so the next picture outlines just its own call.
    take(n, s);
}

void steps_failed(const uint8_t *recorded)
{
    if (!on || !last_screen)
        return;
    // A changed call may already have an entry drawn against its previous screen; it gives way to
    // the one against the recording, so the call appears once.
    if (!entries.empty() && entries.back().call == calls)
        entries.pop_back();
    add_entry(last_n, last_screen, recorded, last_line, last_text, last_result, true);
}

static std::string escaped(const std::string &s)
{
    std::string r;
    for (char c : s)
        r += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
    return r;
}

bool steps_finish(const char *title)
{
    if (!on)
        return true;
    FILE *f = fopen((out + "/index.html").c_str(), "wb");
    if (!f)
        return false;
    fprintf(f, "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title>\n", escaped(title).c_str());
    fprintf(f, "<style>body{margin:8px;background:#e0e0e0;font:13px monospace}"
               "div.step{margin:0 0 12px}p{margin:2px 0}img{display:block;image-rendering:pixelated}"
               ".failed p{color:#b00000;font-weight:bold}</style></head>\n<body>\n");
    fprintf(f, "<h1>%s</h1>\n<p>%ld calls, %ld changed a screen, %zu shown</p>\n", escaped(title).c_str(), calls,
            changing, entries.size());
    for (const step_entry &e : entries) {
        fprintf(f, "<div class=\"step%s\" data-call=\"%ld\" data-screen=\"%d\" data-line=\"%d\">\n", e.failed ? " failed" : "",
                e.call, e.screen, e.line);
        fprintf(f, "<p>line %d: %s = %d%s</p>\n<p>", e.line, escaped(e.text).c_str(), e.result,
                e.failed ? ": differs from the recording" : "");
        // A failed call may not have been counted as a change, so it gets no change number.
        if (!e.failed)
            fprintf(f, "change %ld: ", e.index);
        fprintf(f, "%d pixel%s outlined", e.pixels, e.pixels == 1 ? "" : "s");
        if (e.entries)
            fprintf(f, ", %d colour-table entr%s changed", e.entries, e.entries == 1 ? "y" : "ies");
        fprintf(f, "</p>\n<img src=\"%s\" width=\"%d\" height=\"%d\" alt=\"the screen after line %d\">\n</div>\n",
                e.file.c_str(), e.w, e.h, e.line);
    }
    fprintf(f, "</body></html>\n");
    return fclose(f) == 0;
}
