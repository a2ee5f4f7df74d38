/* test_lowwords.cpp: pointer words in the first 64 KiB, which Windows never
 * maps, through the real DLL: each call returns its refusal instead of
 * faulting the host, and the screen and the module stay as they were. */
#include <string.h>

#include "dib_screen.h"
#include "harness.h"

namespace {
/* Stand-ins in a row's words for the fixture's addresses. */
enum : int32_t { scr = 0x7E000001, pal = 0x7E000002, txt = 0x7E000003 };
enum low_at { at_record, at_bits, at_table, at_word2, at_word4 };

struct low_row {
    const char *name;
    int32_t w[4];
    low_at at;
    int32_t want;
};

const low_row rows[] = {
    /* clang-format off */
    {"qv_pset8", {scr, 2, 2, 7}, at_record, -1},
    {"qv_pset8", {scr, 2, 2, 7}, at_bits, -1},
    {"qv_pget8", {scr, 2, 2, 0}, at_record, -512},
    {"qv_pget8", {scr, 2, 2, 0}, at_bits, -512},
    {"qv_line8", {scr, 10, 9, 7}, at_record, 0},
    {"qv_line8", {scr, 10, 9, 7}, at_bits, 0},
    {"qv_soquare8", {scr, 10, 9, 7}, at_record, 0},
    {"qv_soquare8", {scr, 10, 9, 7}, at_bits, 0},
    {"qv_circle8", {scr, 10, 9, 7}, at_record, -3},
    {"qv_circle8", {scr, 10, 9, 7}, at_bits, -3},
    {"qv_fill8", {scr, 2, 2, 7}, at_record, 0},
    {"qv_fill8", {scr, 2, 2, 7}, at_bits, 0},
    {"qv_cpset8", {scr, 2, 2, 9}, at_record, -1},
    {"qv_cpset8", {scr, 2, 2, 9}, at_bits, -1},
    {"qv_cpset8", {scr, 2, 2, 9}, at_table, -1},
    {"qv_pdrop8", {scr, 3, 3, 50}, at_record, -1},
    {"qv_pdrop8", {scr, 3, 3, 50}, at_bits, -1},
    {"qv_pdrop8", {scr, 3, 3, 50}, at_table, -1},
    {"qv_drop8_updat", {scr, 0, 0, 0}, at_record, 0},
    {"qv_drop8_updat", {scr, 0, 0, 0}, at_bits, 0},
    {"qv_seek_resid", {scr, 10, 20, 30}, at_record, 0},
    {"qv_seek_resid", {scr, 10, 20, 30}, at_table, 0},
    {"qv_gkeep8", {scr, 5, 8, 6}, at_record, -3},
    {"qv_gkeep8", {scr, 5, 8, 6}, at_bits, -3},
    {"qv_gkeep8", {scr, 5, 8, 6}, at_table, -3},
    {"qv_grtn8", {scr, 3, 0, pal}, at_record, -3},
    {"qv_grtn8", {scr, 3, 0, pal}, at_bits, -3},
    {"qv_grtn8", {scr, 3, 0, pal}, at_table, -3},
    {"qv_grtn8", {scr, 3, 0, pal}, at_word4, -3},
    {"qv_grot8", {scr, 100, 0, 0}, at_record, -3},
    {"qv_grot8", {scr, 100, 0, 0}, at_bits, -3},
    {"qv_invbtn", {scr, 4, 4, 0}, at_record, 0},
    {"qv_show_win", {scr, 1, 0, 0}, at_record, 0},
    {"qv_tscreen", {scr, 0, 0, 0}, at_record, 0},
    {"qv_dialog_setprm", {1, txt, 0, 0}, at_word2, 0},
    {"qv_dialog", {0, 0, 0, pal}, at_word4, 0},
    /* clang-format on */
};
} // namespace

WIN_TEST(low_words_are_refused_without_a_fault)
{
    dib_screen s;
    CHECK(dib_screen_make(&s, 16, 12));
    for (int i = 0; i < 16 * 12; i++)
        s.bits[i] = (uint8_t)(i * 7);
    uint8_t palette[768];
    memset(palette, 0x5A, sizeof palette);
    const char text[] = "not this title";

    /* a slot with a palette to install, a rotation and a queued blur write */
    CHECK_EQ(cmd("qv_gmode8", -1, 1, 0, 0), 0);
    s.rec.pos_x = 2;
    s.rec.pos_y = 2;
    CHECK_EQ(cmd("qv_gkeep8", as_word(&s.rec), 3, 8, 6), 0);
    CHECK_EQ(cmd("qv_rotset8", 3, 4, 3, 0), 0);
    /* index 255 amid eight 0s on the grey ramp blurs fully to grey 28 */
    for (int y = 4; y <= 6; y++)
        for (int x = 4; x <= 6; x++)
            dib_at(&s, x, y) = (x == 5 && y == 5) ? 255 : 0;
    CHECK_EQ(cmd("qv_pdrop8", as_word(&s.rec), 5, 5, 100), 0);
    s.rec.pos_x = 1;
    s.rec.pos_y = 1;
    const qv_screen_rec record = s.rec;
    uint8_t pixels[16 * 12];
    memcpy(pixels, s.bits, sizeof pixels);
    RGBQUAD table[256];
    memcpy(table, s.table, sizeof table);

    const uint32_t lows[] = {0, 0xFFFF};
    for (const low_row &r : rows)
        for (uint32_t low : lows) {
            s.rec = record;
            int32_t w[4];
            for (int k = 0; k < 4; k++)
                w[k] = r.w[k] == scr   ? as_word(&s.rec)
                       : r.w[k] == pal ? as_word(palette)
                       : r.w[k] == txt ? as_word(text)
                                       : r.w[k];
            if (r.at == at_record)
                w[0] = (int32_t)low;
            if (r.at == at_bits)
                s.rec.bits = (uint8_t *)(uintptr_t)low;
            if (r.at == at_table)
                s.rec.pal_table = (unsigned char *)(uintptr_t)low;
            if (r.at == at_word2)
                w[1] = (int32_t)low;
            if (r.at == at_word4)
                w[3] = (int32_t)low;
            const int32_t got = cmd(r.name, w[0], w[1], w[2], w[3]);
            if (got != r.want || memcmp(s.bits, pixels, sizeof pixels) != 0 ||
                memcmp(s.table, table, sizeof table) != 0) {
                CHECK_EQ(got, r.want);
                printf("      %s, pointer %d made 0x%X; screen %s\n", r.name, (int)r.at, (unsigned)low,
                       memcmp(s.bits, pixels, sizeof pixels) || memcmp(s.table, table, sizeof table) ? "changed"
                                                                                                     : "kept");
            }
        }

    /* the blur write is still queued, and the palette buffer untouched */
    s.rec = record;
    const int blurred_at = QV_PIXEL_OFFSET(16, 12, 5, 5);
    CHECK_EQ(cmd("qv_drop8_updat", as_word(&s.rec), 0, 0, 0), 0);
    int changed = 0;
    for (int i = 0; i < 16 * 12; i++)
        changed += s.bits[i] != pixels[i];
    CHECK_EQ(changed, 1);
    CHECK_EQ(s.bits[blurred_at], 28);
    for (uint8_t b : palette)
        if (b != 0x5A) {
            CHECK_EQ(b, 0x5A);
            break;
        }
    CHECK_EQ(cmd("qv_gfree8", 0, 255, 0, 0), 0);
    CHECK_EQ(cmd("qv_gmode8", -1, 0, 0, 0), 0);
    dib_screen_free(&s);
}

/* Records whose sides give 2^31 pixels or more over a page with no access
 * on either side: each command that addresses pixels returns its refusal
 * and the page stays as it was; without the refusal the offsets wrap
 * outside the page and the host faults. */
WIN_TEST(records_of_two_to_the_31_pixels_or_more_are_refused)
{
    uint8_t *base = (uint8_t *)VirtualAlloc(nullptr, 3 * 4096, MEM_RESERVE, PAGE_NOACCESS);
    CHECK(base != nullptr);
    if (!base)
        return;
    uint8_t *page = (uint8_t *)VirtualAlloc(base + 4096, 4096, MEM_COMMIT, PAGE_READWRITE);
    CHECK(page != nullptr);
    memset(page, 0x33, 4096);
    dib_screen s;
    CHECK(dib_screen_make(&s, 16, 12));
    uint8_t palette[768];
    CHECK_EQ(cmd("qv_gmode8", -1, 1, 0, 0), 0);
    s.rec.pos_x = 2;
    s.rec.pos_y = 2;
    CHECK_EQ(cmd("qv_gkeep8", as_word(&s.rec), 3, 8, 6), 0);
    CHECK_EQ(cmd("qv_rotset8", 3, 4, 3, 0), 0);
    const struct {
        int32_t w, h;
    } sizes[] = {{2, 0x7FFFFFFF}, {65536, 65537}, {65536, 32768}, {2, 0x40000000}};
    for (const low_row &r : rows) {
        if (r.at != at_bits)
            continue; /* the rows of the commands that address pixels */
        for (const auto &z : sizes) {
            qv_screen_rec rec = s.rec;
            rec.width = z.w;
            rec.height = z.h;
            rec.bits = page;
            rec.pos_x = rec.pos_y = 0;
            int32_t w[4];
            for (int k = 0; k < 4; k++)
                w[k] = r.w[k] == scr ? as_word(&rec) : r.w[k] == pal ? as_word(palette) : r.w[k];
            const int32_t got = cmd(r.name, w[0], w[1], w[2], w[3]);
            bool page_kept = true;
            for (int i = 0; i < 4096; i++)
                page_kept = page_kept && page[i] == 0x33;
            if (got != r.want || !page_kept) {
                CHECK_EQ(got, r.want);
                printf("      %s on %d x %d: page %s\n", r.name, (int)z.w, (int)z.h, page_kept ? "kept" : "changed");
            }
        }
    }
    CHECK_EQ(cmd("qv_drop8_updat", as_word(&s.rec), 0, 0, 0), 0);
    CHECK_EQ(cmd("qv_gfree8", 0, 255, 0, 0), 0);
    CHECK_EQ(cmd("qv_gmode8", -1, 0, 0, 0), 0);
    VirtualFree(base, 0, MEM_RELEASE);
    dib_screen_free(&s);
}

/* 0x10000, the first address past the first 64 KiB, is accepted: a record
 * there is drawn on. */
WIN_TEST(the_first_mappable_address_is_accepted)
{
    void *p = VirtualAlloc((void *)0x10000, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (p != (void *)0x10000) {
        if (p)
            VirtualFree(p, 0, MEM_RELEASE);
        win_skip("0x10000 cannot be had in this process");
        return;
    }
    dib_screen s;
    CHECK(dib_screen_make(&s, 16, 12));
    memcpy(p, &s.rec, sizeof s.rec);
    CHECK_EQ(cmd("qv_pset8", 0x10000, 3, 4, 9), 0);
    CHECK_EQ(dib_at(&s, 3, 4), 9);
    CHECK_EQ(cmd("qv_pget8", 0x10000, 3, 4, 0), -9);
    dib_screen_free(&s);
    VirtualFree(p, 0, MEM_RELEASE);
}
