/* test_faults.cpp: slot commands that cannot have their memory, through the
 * test build of the DLL whose allocator fails on demand (this group runs
 * against qv_pix8_faulty.dll). Every allocation a keep, a compression, a
 * decompression or an emptying makes is failed in turn; what every command
 * then shows of the slot must be what it showed before. */
#include <string.h>

#include <functional>
#include <vector>

#include "dib_screen.h"
#include "harness.h"
#include "pocket.h"

/* countdown: allocations left to succeed before one fails becomes n (-1:
 * none fails); the count it replaces, -1 once the failure was reached. */
static int countdown(int n)
{
    typedef int (*control_fn)(int);
    control_fn f = (control_fn)(void *)GetProcAddress(qv_dll(), "qv_fault_countdown");
    if (!f) {
        win_fail(__FILE__, __LINE__, "qv_fault_countdown is not exported: not the test build of the DLL");
        return -2;
    }
    return f(n);
}

static void colours(RGBQUAD *c, int seed)
{
    for (int i = 0; i < 256; i++)
        c[i] = RGBQUAD{(BYTE)(i * 5 + seed), (BYTE)(seed - i), (BYTE)(i ^ seed), 0};
}

/* What the commands show of slot k: a straight draw with palette carry on
 * (result, pixels, the palette handed back, the colour table GDI then
 * holds), two turned draws after rotset8, a compression and a
 * decompression, and a straight draw after them. Taking it changes the
 * slot. */
struct dll_view {
    int32_t drawn_result, turned_result[2], encode_result, decode_result, redrawn_result;
    BYTE drawn[16 * 12], pal_out[768], turned[16 * 16], redrawn[16 * 12];
    RGBQUAD table[256];
};

/* draw_back: slot k drawn at (2, 1) of a fresh 16 x 12 screen; its result,
 * with the pixels, the palette buffer and, when asked, GDI's colour table. */
static int32_t draw_back(int k, BYTE *pixels, BYTE *pal_out, RGBQUAD *table)
{
    dib_screen s;
    CHECK(dib_screen_make(&s, 16, 12));
    memset(s.bits, 0x5A, 16 * 12);
    s.rec.pos_x = 2;
    s.rec.pos_y = 1;
    memset(pal_out, 0x77, 768);
    const int32_t r = cmd("qv_grtn8", as_word(&s.rec), k, 0, as_word(pal_out));
    memcpy(pixels, s.bits, 16 * 12);
    if (table)
        GetDIBColorTable(s.dc, 0, 256, table);
    if (s.rec.pal_handle) { /* the palette the draw made and selected */
        SelectPalette(s.dc, (HPALETTE)(uintptr_t)s.rec.pal_prev, TRUE);
        DeleteObject((HPALETTE)(uintptr_t)s.rec.pal_handle);
    }
    dib_screen_free(&s);
    return r;
}

static void view_of(int k, dll_view *v)
{
    memset(v, 0, sizeof *v);
    cmd("qv_gmode8", -1, 1, 0, 0);
    v->drawn_result = draw_back(k, v->drawn, v->pal_out, v->table);
    dib_screen t;
    CHECK(dib_screen_make(&t, 16, 16));
    memset(t.bits, 0x5A, 16 * 16);
    t.rec.pos_x = t.rec.pos_y = 8;
    cmd("qv_rotset8", k, 2, 1, 0);
    v->turned_result[0] = cmd("qv_grot8", as_word(&t.rec), 0, 0, 0);
    v->turned_result[1] = cmd("qv_grot8", as_word(&t.rec), 300, 0, 0);
    memcpy(v->turned, t.bits, sizeof v->turned);
    dib_screen_free(&t);
    v->encode_result = cmd("qv_gencode8", k, 0, 0, 0);
    v->decode_result = cmd("qv_gdecode8", k, 0, 0, 0);
    BYTE pal_out[768];
    v->redrawn_result = draw_back(k, v->redrawn, pal_out, nullptr);
}

/* check_same_view: one failure line per part that differs. */
static void check_same_view(const dll_view &got, const dll_view &want, const char *what, int fail_at)
{
    struct {
        const char *part;
        bool same;
    } parts[] = {
        {"grtn8 result", got.drawn_result == want.drawn_result},
        {"pixels drawn by grtn8", memcmp(got.drawn, want.drawn, sizeof got.drawn) == 0},
        {"palette handed back", memcmp(got.pal_out, want.pal_out, sizeof got.pal_out) == 0},
        {"colour table installed", memcmp(got.table, want.table, sizeof got.table) == 0},
        {"grot8 results", memcmp(got.turned_result, want.turned_result, sizeof got.turned_result) == 0},
        {"pixels drawn by grot8", memcmp(got.turned, want.turned, sizeof got.turned) == 0},
        {"gencode8 result", got.encode_result == want.encode_result},
        {"gdecode8 result", got.decode_result == want.decode_result},
        {"grtn8 after both", got.redrawn_result == want.redrawn_result},
        {"pixels after both", memcmp(got.redrawn, want.redrawn, sizeof got.redrawn) == 0},
    };
    for (const auto &p : parts)
        if (!p.same) {
            char m[200];
            snprintf(m, sizeof m, "%s, allocation %d failing: %s changed", what, fail_at, p.part);
            win_fail(__FILE__, __LINE__, m);
        }
}

/* fail_each_allocation: sets the slot up, then runs the command with its
 * first, second, ... allocation failing, until a run asks for no more
 * allocations than were allowed, which must succeed. Each failed run must
 * report fails_with and leave the slot as every command saw it before. The
 * number of allocations the command made. */
static int fail_each_allocation(const char *what, int k, const std::function<void()> &set_up,
                                const std::function<int32_t()> &command, int32_t fails_with)
{
    dll_view want, got;
    set_up();
    view_of(k, &want);
    for (int fail_at = 0; fail_at < 8; fail_at++) {
        set_up();
        countdown(fail_at);
        const int32_t r = command();
        const bool failed = countdown(-1) == -1;
        if (!failed) {
            CHECK_EQ(r, 0);
            return fail_at;
        }
        if (r != fails_with) {
            char m[160];
            snprintf(m, sizeof m, "%s, allocation %d failing: result %d, expected %d", what, fail_at, (int)r,
                     (int)fails_with);
            win_fail(__FILE__, __LINE__, m);
        }
        view_of(k, &got);
        check_same_view(got, want, what, fail_at);
    }
    win_fail(__FILE__, __LINE__, "still allocating after 8 allocations");
    return -1;
}

/* The screens slots are kept from. */
struct sources {
    dib_screen first, second;
};

static void make_sources(sources *src)
{
    RGBQUAD a[256], b[256];
    colours(a, 3);
    colours(b, 140);
    CHECK(dib_screen_make(&src->first, 16, 8, a));
    CHECK(dib_screen_make(&src->second, 16, 8, b));
    for (int i = 0; i < 16 * 8; i++) {
        src->first.bits[i] = (BYTE)(i * 7 % 5);
        src->second.bits[i] = (BYTE)(i * 73 + i / 16);
    }
}

enum slot_kind { never_kept, emptied, plain, plain_pal, compressed, compressed_pal };
static const char *const kind_names[] = {"never kept",         "emptied",    "plain",
                                         "plain with palette", "compressed", "compressed with palette"};

/* prepare: slot k made of that kind again, an emptied one after holding an
 * image and a palette; a never-kept slot is one that nothing has touched. */
static void prepare(sources *src, int k, int kind)
{
    if (kind == never_kept)
        return;
    CHECK_EQ(cmd("qv_gfree8", k, k, 0, 0), 0);
    cmd("qv_gmode8", -1, kind == plain || kind == compressed ? 0 : 1, 0, 0);
    src->first.rec.pos_x = 3;
    src->first.rec.pos_y = 2;
    CHECK_EQ(cmd("qv_gkeep8", as_word(&src->first.rec), k, 8, 4), 0);
    if (kind == emptied)
        CHECK_EQ(cmd("qv_gfree8", k, k, 0, 0), 0);
    if (kind == compressed || kind == compressed_pal)
        CHECK_EQ(cmd("qv_gencode8", k, 0, 0, 0), 0);
}

/* A keep with palette carry on, at a new size, into every kind of slot;
 * and with carry off at the slot's own size, which allocates nothing. */
WIN_TEST(a_keep_that_cannot_have_its_memory_leaves_the_slot_as_it_was)
{
    sources src;
    make_sources(&src);
    struct {
        int kind;
        int32_t carry, w, h, allocations;
    } rows[] = {
        {never_kept, 1, 12, 5, 2}, {emptied, 1, 12, 5, 2},       {plain, 1, 12, 5, 2},    {plain_pal, 1, 12, 5, 1},
        {compressed, 1, 12, 5, 2}, {compressed_pal, 1, 8, 4, 1}, {plain_pal, 0, 8, 4, 0}, {compressed, 0, 8, 4, 1},
    };
    int row = 0;
    for (const auto &r : rows) {
        const int k = 60 + row++;
        char what[96];
        snprintf(what, sizeof what, "keep into %s, carry %d, %d x %d", kind_names[r.kind], (int)r.carry, (int)r.w,
                 (int)r.h);
        auto set_up = [&]() {
            prepare(&src, k, r.kind);
            cmd("qv_gmode8", -1, r.carry, 0, 0);
        };
        auto command = [&]() {
            src.second.rec.pos_x = 1;
            src.second.rec.pos_y = 2;
            return cmd("qv_gkeep8", as_word(&src.second.rec), k, r.w, r.h);
        };
        CHECK_EQ(fail_each_allocation(what, k, set_up, command, -2), r.allocations);
        /* the keep that succeeded drew what it took */
        dll_view v;
        view_of(k, &v);
        CHECK_EQ(v.drawn_result, 0);
        CHECK_EQ(v.drawn[QV_PIXEL_OFFSET(16, 12, 2, 1)], dib_at(&src.second, 1, 2));
        CHECK_EQ(v.drawn[QV_PIXEL_OFFSET(16, 12, 2 + r.w - 1, 1 + r.h - 1)],
                 dib_at(&src.second, 1 + r.w - 1, 2 + r.h - 1));
    }
    dib_screen_free(&src.first);
    dib_screen_free(&src.second);
}

WIN_TEST(a_compression_that_cannot_have_its_memory_leaves_the_slot_as_it_was)
{
    sources src;
    make_sources(&src);
    struct {
        int kind;
        bool encode;
    } rows[] = {{plain, true}, {plain_pal, true}, {compressed, false}, {compressed_pal, false}};
    int row = 0;
    for (const auto &r : rows) {
        const int k = 80 + row++;
        char what[64];
        snprintf(what, sizeof what, "%s of %s", r.encode ? "gencode8" : "gdecode8", kind_names[r.kind]);
        auto set_up = [&]() { prepare(&src, k, r.kind); };
        auto command = [&]() { return cmd(r.encode ? "qv_gencode8" : "qv_gdecode8", k, 0, 0, 0); };
        CHECK_EQ(fail_each_allocation(what, k, set_up, command, -1), 2);
    }
    dib_screen_free(&src.first);
    dib_screen_free(&src.second);
}

/* Emptying slots 20 ... 24, one of each kind that can be made again, takes
 * two blocks per slot: with the n-th failing, the slots before the failing
 * one are empty, it and those after it as they were. */
WIN_TEST(an_emptying_that_cannot_have_its_memory_stops_at_an_intact_slot)
{
    sources src;
    make_sources(&src);
    auto set_up = [&]() {
        for (int kind = emptied; kind <= compressed_pal; kind++)
            prepare(&src, 20 + kind - emptied, kind);
    };
    dll_view want[5], got, empty;
    set_up();
    for (int i = 0; i < 5; i++)
        view_of(20 + i, &want[i]);
    view_of(99, &empty); /* a slot nothing has touched */
    for (int fail_at = 0; fail_at <= 10; fail_at++) {
        set_up();
        countdown(fail_at);
        const int32_t r = cmd("qv_gfree8", 20, 24, 0, 0);
        const int left = countdown(-1);
        CHECK_EQ(left, fail_at == 10 ? 0 : -1);
        CHECK_EQ(r, fail_at == 10 ? 0 : -2);
        const int failing = 20 + fail_at / 2;
        for (int k = 20; k <= 24; k++) {
            char what[64];
            snprintf(what, sizeof what, "emptying 20 ... 24, slot %d", k);
            view_of(k, &got);
            check_same_view(got, k < failing ? empty : want[k - 20], what, fail_at);
        }
    }
    dib_screen_free(&src.first);
    dib_screen_free(&src.second);
}

/* persist: with on, every allocation after the failing one fails too. */
static void persist(bool on)
{
    typedef void (*persist_fn)(int);
    persist_fn f = (persist_fn)(void *)GetProcAddress(qv_dll(), "qv_fault_persist");
    if (!f) {
        win_fail(__FILE__, __LINE__, "qv_fault_persist is not exported: not the test build of the DLL");
        return;
    }
    f(on ? 1 : 0);
}

/* pocket_screen: the pocket screen (pocket.h), mirrored left to right when
 * asked. */
static void pocket_screen(dib_screen *s, bool mirrored)
{
    draw_pocket([&](int x, int y, uint8_t v) { dib_at(s, mirrored ? pocket_w - 1 - x : x, y) = v; });
}

/* The pocket filled from (0, 0) with 9, every allocation of the fill
 * failing in turn, alone or with every later one: each pixel of index 0
 * becomes 9 (all of them belong to the region) and nothing else changes. */
WIN_TEST(a_fill_without_memory_completes_the_region)
{
    dib_screen s;
    CHECK(dib_screen_make(&s, pocket_w, pocket_h));
    for (bool mirrored : {false, true}) {
        pocket_screen(&s, mirrored);
        const std::vector<uint8_t> start(s.bits, s.bits + pocket_w * pocket_h);
        bool reached = true;
        for (int fail_at = 0; fail_at < 40 && reached; fail_at++)
            for (bool persists : {false, true}) {
                pocket_screen(&s, mirrored);
                countdown(fail_at);
                persist(persists);
                const int32_t r = cmd("qv_fill8", as_word(&s.rec), mirrored ? pocket_w - 1 : 0, 0, 9);
                persist(false);
                reached = countdown(-1) == -1;
                int wrong = 0;
                for (int i = 0; i < pocket_w * pocket_h; i++)
                    wrong += s.bits[i] != (start[i] == 0 ? 9 : start[i]);
                if (r != 0 || wrong) {
                    char m[160];
                    snprintf(m, sizeof m, "%s, allocation %d%s failing: result %d, %d pixels wrong",
                             mirrored ? "mirrored" : "pocket", fail_at, persists ? " and every later one" : "", (int)r,
                             wrong);
                    win_fail(__FILE__, __LINE__, m);
                }
            }
        CHECK(!reached);
    }
    dib_screen_free(&s);
}
