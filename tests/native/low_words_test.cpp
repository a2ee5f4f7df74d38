/* low_words_test.cpp: pointer words below 64 KiB, and records whose sides
 * give 2^31 pixels or more, are refused before anything is read or
 * written. Each row names a command, its words and the one pointer made low
 * (the record word, the record's pixel or colour-table pointer, or a buffer
 * word); without the refusal the call faults. */
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "fixture.h"
#include "base/result.h"
#include "palette/blur.h"
#include "palette/lock.h"
#include "slots/slots.h"
#include "window/buttons.h"
#include "window/dialog.h"
#include "plat_fake.h"

namespace {
typedef int32_t(QV_CALL *command_fn)(qv_word, qv_word, qv_word, qv_word);

enum low_at { at_record, at_bits, at_table, at_word2, at_word4 };
const char *const low_names[] = {"record word", "bits", "pal_table", "word 2", "word 4"};

/* Stand-ins in a row's words, replaced by the addresses of the fixture. */
enum : int32_t { scr = 0x7E000001, pal = 0x7E000002, txt = 0x7E000003 };

/* want is the command's refusal unless the row is marked early: the
 * command gives another result before it follows the pointer. */
struct low_row {
    const char *name;
    command_fn fn;
    int32_t w[4];
    low_at at;
    int32_t want;
    bool early = false;
};

const low_row rows[] = {
    {"qv_pset8", qv_pset8, {scr, 2, 2, 7}, at_record, -1},
    {"qv_pset8", qv_pset8, {scr, 2, 2, 7}, at_bits, -1},
    {"qv_pget8", qv_pget8, {scr, 2, 2, 0}, at_record, -512},
    {"qv_pget8", qv_pget8, {scr, 2, 2, 0}, at_bits, -512},
    {"qv_line8", qv_line8, {scr, 10, 9, 7}, at_record, 0},
    {"qv_line8", qv_line8, {scr, 10, 9, 7}, at_bits, 0},
    {"qv_soquare8", qv_soquare8, {scr, 10, 9, -7}, at_record, 0},
    {"qv_soquare8", qv_soquare8, {scr, 10, 9, -7}, at_bits, 0},
    {"qv_circle8", qv_circle8, {scr, 10, 9, 7}, at_record, -3},
    {"qv_circle8", qv_circle8, {scr, 10, 9, 7}, at_bits, -3},
    {"qv_fill8", qv_fill8, {scr, 2, 2, 7}, at_record, 0},
    {"qv_fill8", qv_fill8, {scr, 2, 2, 7}, at_bits, 0},
    {"qv_cpset8", qv_cpset8, {scr, 2, 2, 9}, at_record, -1},
    {"qv_cpset8", qv_cpset8, {scr, 2, 2, 9}, at_bits, -1},
    {"qv_cpset8", qv_cpset8, {scr, 2, 2, 9}, at_table, -1},
    {"qv_pdrop8", qv_pdrop8, {scr, 3, 3, 50}, at_record, -1},
    {"qv_pdrop8", qv_pdrop8, {scr, 3, 3, 50}, at_bits, -1},
    {"qv_pdrop8", qv_pdrop8, {scr, 3, 3, 50}, at_table, -1},
    /* the queued write stays for a later update */
    {"qv_drop8_updat", qv_drop8_updat, {scr, 0, 0, 0}, at_record, 0},
    {"qv_drop8_updat", qv_drop8_updat, {scr, 0, 0, 0}, at_bits, 0},
    {"qv_seek_resid", qv_seek_resid, {scr, 10, 20, 30}, at_record, 0},
    {"qv_seek_resid", qv_seek_resid, {scr, 10, 20, 30}, at_table, 0},
    /* palette carry is on, so the keep would read the colour table */
    {"qv_gkeep8", qv_gkeep8, {scr, 5, 8, 6}, at_record, -3},
    {"qv_gkeep8", qv_gkeep8, {scr, 5, 8, 6}, at_bits, -3},
    {"qv_gkeep8", qv_gkeep8, {scr, 5, 8, 6}, at_table, -3},
    /* slot 3 holds an image and a palette that would be installed */
    {"qv_grtn8", qv_grtn8, {scr, 3, 0, pal}, at_record, -3},
    {"qv_grtn8", qv_grtn8, {scr, 3, 0, pal}, at_bits, -3},
    {"qv_grtn8", qv_grtn8, {scr, 3, 0, pal}, at_table, -3},
    {"qv_grtn8", qv_grtn8, {scr, 3, 0, pal}, at_word4, -3},
    /* the slot is tested first: slot 7 is empty */
    {"qv_grtn8", qv_grtn8, {scr, 7, 0, pal}, at_record, -1, true},
    /* slot 4 is compressed, reported before any pointer is followed */
    {"qv_grtn8", qv_grtn8, {scr, 4, 0, pal}, at_bits, -4, true},
    {"qv_grot8", qv_grot8, {scr, 100, 0, 0}, at_record, -3},
    {"qv_grot8", qv_grot8, {scr, 100, 0, 0}, at_bits, -3},
    {"qv_invbtn", qv_invbtn, {scr, 4, 4, 0}, at_record, 0},
    {"qv_show_win", qv_show_win, {scr, 0, 0, 0}, at_record, 0},
    {"qv_show_win", qv_show_win, {scr, 1, 0, 0}, at_record, 0},
    {"qv_tscreen", qv_tscreen, {scr, 0, 0, 0}, at_record, 0},
    {"qv_tscreen", qv_tscreen, {scr, 4, 0, 0}, at_record, 0},
    {"qv_dialog_setprm", qv_dialog_setprm, {0, txt, 0, 0}, at_word2, 0},
    {"qv_dialog_setprm", qv_dialog_setprm, {1, txt, 0, 0}, at_word2, 0},
    {"qv_dialog_setprm", qv_dialog_setprm, {2, txt, 0, 0}, at_word2, 0},
    {"qv_dialog", qv_dialog, {0, 0, 0, pal}, at_word4, 0},
    {"qv_dialog", qv_dialog, {0, 1, 0, pal}, at_word4, 0},
};

const uint32_t low_values[] = {0, 1, 0xFFFF};

/* The command table's rows: what each word of the command points at, and
 * the value its refusal reports (a QV_* constant, handed back negated). */
struct table_row {
    const char *name;
    word_kind words[4];
    int32_t refused;
};
const table_row table_rows[] = {
#define QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused) {#name, {p1, p2, p3, p4}, refused},
#include "qv_commands.inc"
#undef QV_COMMAND_ROW
};

/* table_refusal: the result of a call refused as the command's row says. */
int32_t table_refusal(const char *name)
{
    for (const table_row &t : table_rows)
        if (strcmp(t.name, name) == 0)
            return report(t.refused);
    ADD_FAILURE() << name << " has no row in the command table";
    return INT32_MIN;
}

/* row_words: the row's words with the stand-ins replaced. */
void row_words(const low_row &r, int32_t screen, int32_t palette, int32_t text, int32_t w[4])
{
    for (int k = 0; k < 4; k++)
        w[k] = r.w[k] == scr ? screen : r.w[k] == pal ? palette : r.w[k] == txt ? text : r.w[k];
}

/* keep_slots_and_queue: slot 3 kept 8 x 6 from (2, 2) with its palette and
 * set to turn about (4, 3), slot 4 kept 5 x 5 and compressed, a blur write
 * queued; the record's corner left at (1, 1). */
void keep_slots_and_queue(test_screen &s)
{
    ASSERT_EQ(qv_gmode8(-1, 1, 0, 0), 0);
    s.rec.pos_x = 2;
    s.rec.pos_y = 2;
    ASSERT_EQ(qv_gkeep8(s.word(), 3, 8, 6), 0);
    ASSERT_EQ(qv_gkeep8(s.word(), 4, 5, 5), 0);
    ASSERT_EQ(qv_gencode8(4, 0, 0, 0), 0);
    ASSERT_EQ(qv_rotset8(3, 4, 3, 0), 0);
    ASSERT_EQ(qv_pdrop8(s.word(), 5, 5, 50), 0);
    s.rec.pos_x = 1;
    s.rec.pos_y = 1;
}

/* module_bytes: everything the module remembers, as bytes, with the blocks
 * its pointers lead to. */
std::vector<uint8_t> module_bytes()
{
    std::vector<uint8_t> v;
    auto put = [&v](const void *p, size_t n) {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        v.insert(v.end(), b, b + n);
    };
    put(&btn_state.btn_w, sizeof btn_state.btn_w);
    put(&btn_state.btn_h, sizeof btn_state.btn_h);
    put(&btn_state.btn_cur, sizeof btn_state.btn_cur);
    put(btn_state.btn_table, sizeof btn_state.btn_table);
    put(dlg_state.dlg_dir, dlg_dir_size);
    put(dlg_state.dlg_title, dlg_title_size);
    put(dlg_state.dlg_filter, dlg_filter_size);
    put(pal_state.pal_lock, 256);
    put(&pal_state.blend_pct, sizeof pal_state.blend_pct);
    put(&drop_state.drop_count, sizeof drop_state.drop_count);
    put(&drop_state.drop_capacity, sizeof drop_state.drop_capacity);
    put(drop_state.drop_offsets, sizeof(int32_t) * drop_state.drop_count);
    put(drop_state.drop_values, drop_state.drop_count);
    put(slot_state.slot_table, sizeof slot_state.slot_table);
    for (const slot_rec &s : slot_state.slot_table) {
        if (s.kept == 1 && s.encoded == 0)
            put(s.pixels, static_cast<size_t>(s.w) * s.h);
        if (s.has_pal == 1)
            put(s.pal, 768);
    }
    put(&slot_state.pal_carry, sizeof slot_state.pal_carry);
    put(&slot_state.trans_on, sizeof slot_state.trans_on);
    put(&slot_state.trans_index, sizeof slot_state.trans_index);
    put(&rot_state.rot_slot, sizeof rot_state.rot_slot);
    put(&rot_state.rot_cx, sizeof rot_state.rot_cx);
    put(&rot_state.rot_cy, sizeof rot_state.rot_cy);
    put(&rot_state.rot_radius, sizeof rot_state.rot_radius);
    return v;
}
} // namespace

TEST(LowWords, EveryCommandRefusesALowPointerAndChangesNothing)
{
    test_screen s(16, 12);
    for (size_t i = 0; i < s.size(); i++)
        s.pixels()[i] = static_cast<uint8_t>(i * 7);
    for (int i = 0; i < 256; i++)
        s.set_colour(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2));
    uint8_t palette[768];
    memset(palette, 0x5A, sizeof palette);
    const char text[] = "C:\\elsewhere|*.bmp|";

    /* A module with something in every part a command could change. */
    ASSERT_NO_FATAL_FAILURE(keep_slots_and_queue(s));
    ASSERT_EQ(qv_btncfg(0, 5, 0, 0), 0);
    ASSERT_EQ(qv_dialog_setprm(0, word_of("C:\\pictures"), 0, 0), 0);
    ASSERT_EQ(qv_dialog_setprm(1, word_of("Pick one"), 0, 0), 0);
    ASSERT_EQ(qv_dialog_setprm(2, word_of("Bitmaps|*.bmp|"), 0, 0), 0);
    s.rec.window = 0x4242;
    s.rec.mem_dc = 0x4343;
    s.rec.redraw = 1;
    const screen_rec record = s.rec;
    const std::vector<uint8_t> pixels(s.pixels(), s.pixels() + s.size());
    const std::vector<uint8_t> table(s.rec.pal_table, s.rec.pal_table + 1024);
    const std::vector<uint8_t> module = module_bytes();
    fake_reset();

    for (const low_row &r : rows)
        for (uint32_t low : low_values) {
            SCOPED_TRACE(std::string(r.name) + " with " + low_names[r.at] + " " + std::to_string(low));
            s.rec = record;
            int32_t w[4];
            row_words(r, s.word(), word_of(palette), word_of(text), w);
            if (r.at == at_record)
                w[0] = static_cast<int32_t>(low);
            if (r.at == at_bits)
                s.rec.bits = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(low));
            if (r.at == at_table)
                s.rec.pal_table = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(low));
            if (r.at == at_word2)
                w[1] = static_cast<int32_t>(low);
            if (r.at == at_word4)
                w[3] = static_cast<int32_t>(low);
            const screen_rec given = s.rec;

            const int32_t got = r.fn(w[0], w[1], w[2], w[3]);
            EXPECT_EQ(got, r.want);
            if (!r.early) {
                EXPECT_EQ(got, table_refusal(r.name)) << "not the refusal of the command table";
            }
            EXPECT_EQ(memcmp(&s.rec, &given, sizeof given), 0) << "record changed";
            EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), record.bits)) << "pixels changed";
            EXPECT_TRUE(std::equal(table.begin(), table.end(), record.pal_table)) << "colour table changed";
            EXPECT_TRUE(module_bytes() == module) << "module state changed";
            EXPECT_TRUE(fake.log.empty()) << "platform called: " << fake.log[0].name;
            fake_reset();
        }
    s.rec = record;
    EXPECT_TRUE(s.guards_intact());
    EXPECT_TRUE(std::all_of(palette, palette + sizeof palette, [](uint8_t b) { return b == 0x5A; }));
}

/* Every word that the command table says carries an address has a row
 * above that makes it low and ends in the refusal, so no command's refusal
 * goes untried: word 1 as the record word, words 2 and 4 as such. */
TEST(LowWords, EveryPointerWordOfTheCommandTableHasARow)
{
    const int at_of_word[4] = {at_record, at_word2, -1, at_word4};
    for (const table_row &t : table_rows)
        for (int k = 0; k < 4; k++) {
            if (t.words[k] == ptr_none)
                continue;
            const bool tried = std::any_of(std::begin(rows), std::end(rows), [&](const low_row &r) {
                return !r.early && r.at == at_of_word[k] && strcmp(r.name, t.name) == 0;
            });
            EXPECT_TRUE(tried) << t.name << ": word " << k + 1 << " carries an address, and no row makes it low";
        }
}

/* A screen of no pixels needs no pixel bytes: a null pointer there is an
 * empty screen, not a low word, and the commands run as on any screen. */
TEST(LowWords, AnEmptyScreenWithoutPixelBytesIsNotRefused)
{
    test_screen full(8, 8, 3);
    ASSERT_EQ(qv_pdrop8(full.word(), 2, 2, 50), 0);
    /* sides below 0 as well, even where their product would pass 2^31 */
    for (auto wh : {std::pair<int32_t, int32_t>{0, 5}, {5, 0}, {-65536, -32768}, {INT32_MIN, -1}, {-1, 5}}) {
        SCOPED_TRACE(std::to_string(wh.first) + " x " + std::to_string(wh.second));
        test_screen s(0, 0);
        s.rec.width = wh.first;
        s.rec.height = wh.second;
        s.rec.bits = nullptr;
        EXPECT_EQ(qv_gkeep8(s.word(), 3, 4, 4), 0);
        EXPECT_EQ(slot_state.slot_table[3].kept, 1);
        ASSERT_EQ(qv_rotset8(3, 2, 2, 0), 0);
        EXPECT_EQ(qv_grot8(s.word(), 100, 0, 0), 0);
        EXPECT_EQ(qv_grtn8(s.word(), 3, 0, 0), 0);
    }
    test_screen empty(0, 0);
    empty.rec.bits = nullptr;
    EXPECT_EQ(qv_drop8_updat(empty.word(), 0, 0, 0), 0);
    EXPECT_EQ(drop_state.drop_count, 0); /* the update ran and emptied the queue */
}

namespace {
/* guarded_page: one read-write page between two pages of no access. */
struct guarded_page {
    uint8_t *base = nullptr;
    guarded_page()
    {
        void *p = mmap(nullptr, 3 * 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return;
        base = static_cast<uint8_t *>(p);
        if (mprotect(base + 4096, 4096, PROT_READ | PROT_WRITE) != 0) {
            munmap(base, 3 * 4096);
            base = nullptr;
        }
    }
    ~guarded_page()
    {
        if (base)
            munmap(base, 3 * 4096);
    }
    uint8_t *page() { return base + 4096; }
};
} // namespace

/* Records whose pixel count wraps past 2^32, or reaches 2^31, over a page
 * with no access on either side: every command that addresses pixels gives
 * its refusal, and nothing in the page, the record or the module changes.
 * Without the refusal the offsets wrap outside the page and the call
 * faults. */
TEST(RecordSizes, ScreensOfTwoToThe31PixelsOrMoreAreRefused)
{
    guarded_page g;
    ASSERT_NE(g.base, nullptr);
    test_screen s(16, 12);
    uint8_t palette[768];
    memset(palette, 0x5A, sizeof palette);
    ASSERT_NO_FATAL_FAILURE(keep_slots_and_queue(s));
    const std::vector<uint8_t> module = module_bytes();
    memset(g.page(), 0x33, 4096);
    const struct {
        int32_t w, h;
    } sizes[] = {{2, INT32_MAX}, {INT32_MAX, 2},         {65536, 65537}, {65536, 32768}, {32768, 65536},
                 {46341, 46341}, {INT32_MAX, INT32_MAX}, {2, 1 << 30},   {1 << 30, 2}};
    for (const low_row &r : rows) {
        if (r.at != at_bits)
            continue; /* the rows of the commands that address pixels */
        for (const auto &z : sizes) {
            SCOPED_TRACE(std::string(r.name) + " on " + std::to_string(z.w) + " x " + std::to_string(z.h));
            screen_rec rec = s.rec;
            rec.width = z.w;
            rec.height = z.h;
            rec.bits = g.page();
            rec.pos_x = 0;
            rec.pos_y = 0;
            const screen_rec given = rec;
            int32_t w[4];
            row_words(r, word_of(&rec), word_of(palette), 0, w);
            const int32_t got = r.fn(w[0], w[1], w[2], w[3]);
            EXPECT_EQ(got, r.want);
            if (!r.early) {
                EXPECT_EQ(got, table_refusal(r.name)) << "not the refusal of the command table";
            }
            EXPECT_EQ(memcmp(&rec, &given, sizeof rec), 0) << "record changed";
            EXPECT_TRUE(std::all_of(g.page(), g.page() + 4096, [](uint8_t b) { return b == 0x33; })) << "page changed";
            EXPECT_TRUE(module_bytes() == module) << "module state changed";
        }
    }
    /* below the limit the record is a screen, up to 2^31 - 1 pixels (a
     * prime, so only as one row or one column): the first pixel byte is
     * that of (0, h - 1) */
    const struct {
        int32_t w, h;
    } below_sizes[] = {{65535, 32768}, {46340, 46341}, {1, INT32_MAX}, {INT32_MAX, 1}};
    for (const auto &z : below_sizes) {
        SCOPED_TRACE(std::to_string(z.w) + " x " + std::to_string(z.h));
        screen_rec below = s.rec;
        below.width = z.w;
        below.height = z.h;
        below.bits = g.page();
        g.page()[0] = 0x33;
        EXPECT_EQ(qv_pset8(word_of(&below), 0, z.h - 1, 77), 0);
        EXPECT_EQ(g.page()[0], 77);
        EXPECT_EQ(qv_pget8(word_of(&below), 0, z.h - 1, 0), -77);
    }
}

/* The first address past the first 64 KiB is an address like any other: a
 * record mapped at exactly 0x10000, and pixels there, are drawn on. */
TEST(LowWords, TheFirstMappableAddressIsAccepted)
{
    void *p = mmap(reinterpret_cast<void *>(uintptr_t{0x10000}), 4096, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (p == MAP_FAILED || p != reinterpret_cast<void *>(uintptr_t{0x10000})) {
        if (p != MAP_FAILED)
            munmap(p, 4096);
        GTEST_SKIP() << "0x10000 cannot be mapped here (vm.mmap_min_addr above 65536, or in use)";
    }
    test_screen s(16, 12, 4);
    /* the record at 0x10000, its pixels elsewhere */
    screen_rec *rec = static_cast<screen_rec *>(p);
    *rec = s.rec;
    EXPECT_EQ(qv_pset8(0x10000, 3, 4, 9), 0);
    EXPECT_EQ(s.at(3, 4), 9);
    EXPECT_EQ(qv_pget8(0x10000, 3, 4, 0), -9);
    EXPECT_EQ(qv_fill8(0x10000, 0, 0, 6), 0);
    EXPECT_EQ(s.at(15, 11), 6);
    /* pixels at 0x10000, the record elsewhere */
    screen_rec at_low = s.rec;
    at_low.bits = static_cast<uint8_t *>(p);
    memset(p, 1, 16 * 12);
    EXPECT_EQ(qv_pset8(word_of(&at_low), 0, 11, 8), 0); /* byte 0 */
    EXPECT_EQ(static_cast<uint8_t *>(p)[0], 8);
    EXPECT_EQ(qv_pget8(word_of(&at_low), 0, 11, 0), -8);
    munmap(p, 4096);
}
