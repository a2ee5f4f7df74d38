/* driver.cpp: command sequences from bytes, with checks after every call. */
#include "driver.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "checked/checked.h"
#include "exports/commands.h"
#include "base/heap.h"
#include "palette/blur.h"
#include "palette/lock.h"
#include "window/buttons.h"
#include "window/dialog.h"
#include "slots/slots.h"
#include "module_reset.h"
#include "plat_fake.h"

extern "C" size_t __sanitizer_get_allocated_size(const volatile void *p);
extern "C" int __sanitizer_get_ownership(const volatile void *p);

namespace {

enum { guard = 32, guard_byte = 0xCC, screens = 3, max_string = 40000 };

struct byte_source {
    const uint8_t *p;
    size_t n, pos;
    bool empty() const { return pos >= n; }
    uint8_t u8() { return pos < n ? p[pos++] : 0; }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v = (v << 8) | u8();
        return v;
    }
};

/* A buffer between guard bytes. */
struct guarded {
    std::vector<uint8_t> store;
    void make(size_t n, uint8_t fill)
    {
        store.assign(n + 2 * guard, guard_byte);
        memset(store.data() + guard, fill, n);
    }
    uint8_t *data() { return store.data() + guard; }
    size_t size() const { return store.size() - 2 * guard; }
    bool intact() const
    {
        for (size_t i = 0; i < guard; i++)
            if (store[i] != guard_byte || store[store.size() - 1 - i] != guard_byte)
                return false;
        return true;
    }
};

struct screen {
    screen_rec rec;
    guarded pixels, table;
    int32_t width, height; /* the shape the pixels were made for */
    bool has_bits;
};

struct world {
    screen s[screens];
    screen_rec odd; /* a copy of a screen's record made wrong (odd_record) */
    guarded pal_out, path_out, text;
    byte_source *src;
};

const int32_t boundaries[] = {0,     1,     -1,    2,      255,   256,       1023,          1024,
                              32767, 32768, -32768, 65535, 65536, 511,       512,           4095,
                              4096,  100,   -100,  101,    -2,    INT32_MIN, INT32_MIN + 1, INT32_MAX,
                              INT32_MAX - 1, 1000000000, -1000000000, 46341, -46341, 3, 7, 63, 64};

/* word: a 32-bit word weighted toward the edges of the screen and of the
 * 32-bit range. */
int32_t word(world &w, const screen_rec &r)
{
    byte_source &s = *w.src;
    uint8_t how = s.u8() % 16;
    if (how < 5)
        return boundaries[s.u8() % (sizeof boundaries / sizeof boundaries[0])];
    if (how < 9) {
        const int32_t edges[] = {r.width - 1, r.width, r.height - 1, r.height, 0, -1, r.width / 2, r.height / 2};
        return edges[s.u8() % 8] + (static_cast<int32_t>(s.u8() % 5) - 2);
    }
    if (how < 14)
        return static_cast<int32_t>(s.u8() % 160) - 48;
    return static_cast<int32_t>(s.u32());
}

/* Values a host may leave in pal_mode: any nonzero one is a palette screen. */
const int32_t pal_modes[] = {1, 1, 1, 0, 0, 2, -1, INT32_MIN, 0x10000};

/* Shapes besides the ordinary ones: empty sides with and without pixels,
 * sides above 32767 (still far below 2^31 pixels), negative sides, and
 * pixels missing from a screen that has some (refused by every layer). */
struct odd_shape {
    int32_t w, h;
    bool bits;
};
const odd_shape odd_shapes[] = {
    {0, 9, false}, {9, 0, false},     {0, 0, false},     {0, 9, true},      {-3, 5, false},
    {5, -3, false}, {-2, -2, false},  {40000, 1, true},  {1, 40000, true},  {32768, 2, true},
    {70000, 1, true}, {40000, 1, false}, {6, 5, false},
};

/* window_word: a window the recording platform knows, none, or a handle
 * that names no window. */
plat_handle window_word(world &w, int i)
{
    switch (w.src->u8() % 4) {
    case 0: return 0;
    case 1: return 0x00BADBAD;
    case 2: return w.src->u32();
    default: return 0x200 + static_cast<uint32_t>(i);
    }
}

void make_screen(world &w, screen &sc)
{
    static const int32_t sizes[] = {1, 1, 2, 3, 4, 5, 8, 13, 17, 31, 40, 64};
    byte_source &s = *w.src;
    memset(&sc.rec, 0, sizeof sc.rec);
    sc.width = sizes[s.u8() % 12];
    sc.height = sizes[s.u8() % 12];
    sc.has_bits = true;
    if (s.u8() % 8 == 0) {
        const odd_shape &o = odd_shapes[s.u8() % (sizeof odd_shapes / sizeof odd_shapes[0])];
        sc.width = o.w;
        sc.height = o.h;
        sc.has_bits = o.bits;
    }
    /* Pixels and colours come from a generator seeded by four bytes, so
     * that the fuzzer spends its input on commands. */
    uint32_t gen = s.u32() | 1;
    auto next = [&gen]() {
        gen ^= gen << 13;
        gen ^= gen >> 17;
        gen ^= gen << 5;
        return gen;
    };
    const size_t n = sc.has_bits && sc.width > 0 && sc.height > 0 ? static_cast<size_t>(sc.width) * sc.height : 0;
    sc.pixels.make(n, 0);
    for (size_t i = 0; i < sc.pixels.size(); i++)
        sc.pixels.data()[i] = next() % 8;
    sc.table.make(1024, 0);
    for (int i = 0; i < 1024; i++)
        sc.table.data()[i] = static_cast<uint8_t>(next() & 0xE0);
    const int i = static_cast<int>(&sc - w.s);
    sc.rec.width = sc.width;
    sc.rec.height = sc.height;
    sc.rec.pal_mode = pal_modes[s.u8() % (sizeof pal_modes / sizeof pal_modes[0])];
    sc.rec.bits = sc.has_bits ? sc.pixels.data() : nullptr;
    sc.rec.pal_table = sc.table.data();
    sc.rec.mem_dc = 0x100 + static_cast<uint32_t>(i);
    sc.rec.window = window_word(w, i);
}

/* reshape: the host describes the same pixels otherwise: turned on their
 * side, with an empty or negative side, fewer rows, no pixel pointer or no
 * colour table, or as they were made. The record never claims more bytes
 * than the pixels hold. */
void reshape(world &w, screen &sc)
{
    screen_rec &r = sc.rec;
    switch (w.src->u8() % 8) {
    case 0:
        r.width = sc.width;
        r.height = sc.height;
        r.bits = sc.has_bits ? sc.pixels.data() : nullptr;
        r.pal_table = sc.table.data();
        break;
    case 1: {
        const int32_t t = r.width;
        r.width = r.height;
        r.height = t;
        break;
    }
    case 2: r.width = 0; break;
    case 3: r.height = 0; break;
    case 4: r.width = -r.width; break;
    case 5: r.bits = nullptr; break;
    case 6: r.pal_table = nullptr; break;
    default: r.height /= 2; break;
    }
}

/* The host may change any field between calls. */
void stir_record(world &w, screen &sc)
{
    screen_rec &r = sc.rec;
    byte_source &s = *w.src;
    uint8_t what = s.u8();
    if (what & 1)
        r.pos_x = word(w, r);
    if (what & 2)
        r.pos_y = word(w, r);
    if ((what & 0x1C) == 0x1C)
        r.pal_mode = s.u8() & 1 ? pal_modes[s.u8() % (sizeof pal_modes / sizeof pal_modes[0])]
                                : static_cast<int32_t>(s.u32());
    if ((what & 0x1C) == 0x18)
        reshape(w, sc);
    if ((what & 0x1C) == 0x14)
        r.window = window_word(w, static_cast<int>(&sc - w.s));
    if (what & 0x20)
        r.redraw = static_cast<int16_t>(s.u8() & 1);
    if (what & 0x40)
        r.window_id = static_cast<int8_t>(s.u8());
    if (what & 0x80) {
        r.view_x = word(w, r);
        r.view_y = word(w, r);
    }
    r.fore_color = s.u32() & 0xFFFFFF;
}

int32_t address(const void *p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

/* odd_record: now and then a screen word that names no record a host could
 * have: a low word, or a copy of the screen's record over the same pixel
 * bytes with a low `bits` or `pal_table`, or with sides whose pixel count
 * wraps past 2^32 or reaches 2^31, or a side of 0 or below. Every such
 * call must keep inside the screen's guard bytes. */
int32_t odd_record(world &w, const screen_rec &r)
{
    static const int32_t sides[][2] = {{2, INT32_MAX}, {INT32_MAX, 2}, {65536, 65537}, {65536, 32768},
                                       {INT32_MAX, INT32_MAX}, {46341, 46341}, {0, 5}, {5, 0}, {-3, 4}, {4, INT32_MIN}};
    byte_source &s = *w.src;
    w.odd = r;
    const uint8_t how = s.u8() % 4;
    const uint32_t low = s.u8() & 1 ? s.u8() : 0xFFFFu - s.u8();
    if (how == 0)
        return static_cast<int32_t>(low);
    if (how == 1)
        w.odd.bits = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(low));
    else if (how == 2)
        w.odd.pal_table = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(low));
    else {
        /* the first six wrap or reach 2^31 */
        const int k = s.u8() % 10;
        w.odd.width = sides[k][0];
        w.odd.height = sides[k][1];
    }
    return address(&w.odd);
}

/* A string for the dialog settings: some short, some exactly at and past
 * the sizes of the dialog buffers, with "|" in it. */
const char *make_text(world &w)
{
    static const size_t lengths[] = {0, 1, 5, 40, 258, 259, 260, 261, 510, 511, 512, 513, 32766, 32767, 32768, max_string};
    byte_source &s = *w.src;
    size_t n = lengths[s.u8() % 16];
    w.text.make(n + 1, 0);
    char *t = reinterpret_cast<char *>(w.text.data());
    uint8_t seed = s.u8();
    for (size_t i = 0; i < n; i++)
        t[i] = (i % 7 == 3) ? '|' : static_cast<char>('A' + (seed + i) % 26);
    return t;
}

/* block_size: the bytes asked for a heap block; 0 for no block. */
size_t block_size(const void *p) { return p && __sanitizer_get_ownership(p) ? __sanitizer_get_allocated_size(p) : 0; }

bool slot_holds(const slot_rec &sl, std::string &why, int i)
{
    char m[160];
    if (!sl.kept)
        return true;
    if (sl.w < 1 || sl.h < 1) {
        snprintf(m, sizeof m, "slot %d holds an image of %d x %d", i, sl.w, sl.h);
        why = m;
        return false;
    }
    size_t n = static_cast<size_t>(sl.w) * sl.h;
    size_t have = block_size(sl.pixels);
    if (!sl.encoded) {
        if (have != n) {
            snprintf(m, sizeof m, "slot %d: %zu bytes for a %d x %d image", i, have, sl.w, sl.h);
            why = m;
            return false;
        }
    } else {
        const uint8_t *f = sl.pixels;
        if (have < 4) {
            snprintf(m, sizeof m, "slot %d: compressed form of %zu bytes", i, have);
            why = m;
            return false;
        }
        uint32_t count = f[0] | f[1] << 8 | f[2] << 16 | static_cast<uint32_t>(f[3]) << 24;
        size_t map = n / 4 + 1, stream = 0;
        if (count != n || have < 4 + map) {
            snprintf(m, sizeof m, "slot %d: compressed count %u for %zu pixels, %zu bytes", i, count, n, have);
            why = m;
            return false;
        }
        /* Nibble 0 always opens the stream, and the map's bits past the
         * last nibble are clear. */
        const size_t bits = 2 * n, whole = bits / 8;
        for (size_t b = 0; b < whole; b++)
            stream += 8 - __builtin_popcount(f[4 + b]);
        const unsigned tail = whole < map ? f[4 + whole] : 0, used = bits % 8;
        stream += used - __builtin_popcount(tail >> (8 - used));
        bool map_clean = !(f[4] & 0x80) && (tail & (0xFFu >> used)) == 0;
        for (size_t b = whole + 1; b < map; b++)
            map_clean = map_clean && f[4 + b] == 0;
        if (!map_clean) {
            snprintf(m, sizeof m, "slot %d: repeat map marks nibble 0 or nibbles past %zu", i, 2 * n);
            why = m;
            return false;
        }
        if (have != 4 + map + (stream + 1) / 2) {
            snprintf(m, sizeof m, "slot %d: %zu stream nibbles in %zu bytes", i, stream, have);
            why = m;
            return false;
        }
    }
    if (sl.has_pal == 1) {
        size_t pal = block_size(sl.pal);
        if (pal != 768) {
            snprintf(m, sizeof m, "slot %d: saved palette of %zu bytes", i, pal);
            why = m;
            return false;
        }
    }
    return true;
}

/* What a slot's check depends on besides the bytes of its buffers. */
struct slot_key {
    slot_rec rec;
    size_t pixels_size, pal_size;
    bool operator==(const slot_key &o) const
    {
        return rec.w == o.rec.w && rec.h == o.rec.h && rec.kept == o.rec.kept && rec.pixels == o.rec.pixels &&
               rec.has_pal == o.rec.has_pal && rec.pal == o.rec.pal && rec.encoded == o.rec.encoded &&
               pixels_size == o.pixels_size && pal_size == o.pal_size;
    }
};

slot_key key_of(const slot_rec &sl)
{
    slot_key k;
    memset(&k, 0, sizeof k);
    k.rec = sl;
    k.pixels_size = block_size(sl.pixels);
    k.pal_size = block_size(sl.pal);
    return k;
}

typedef int32_t(QV_CALL *command)(qv_word, qv_word, qv_word, qv_word);

struct command_info {
    const char *name;
    command fn;
    command checked_fn;
    bool on_screen; /* word 1 is a screen record */
    bool writes;    /* may change that screen's pixels (or, grtn8, its colour table); invbtn paints through
                       the platform, here the fake, and pdrop8 only queues its write */
};

const command_info commands[cmd_count] = {
#define QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused) \
    {#name, name, checked_##stem, p1 != ptr_none, p1 == ptr_screen_write},
#include "qv_commands.inc"
#undef QV_COMMAND_ROW
};

/* result_listed: r is a result the command can give. */
bool result_listed(int c, int32_t r, const screen_rec *rec)
{
    const char *n = commands[c].name;
    auto in = [r](std::initializer_list<int32_t> l) {
        for (int32_t v : l)
            if (v == r)
                return true;
        return false;
    };
    if (!strcmp(n, "qv_pget8"))
        return (r <= 0 && r >= -255) || r == -512;
    if (!strcmp(n, "qv_seek_resid"))
        return r <= 0 && r >= -255;
    if (!strcmp(n, "qv_getpallock"))
        return r >= -127 && r <= 128;
    if (!strcmp(n, "qv_btnchk")) {
        if (r == -128)
            return true;
        int32_t v = -r, i = ((v % 1000) + 1000) % 1000, id = (v - i) / 1000 - 1;
        return i < 64 && id >= -128 && id <= 127;
    }
    if (!strcmp(n, "qv_pset8") || !strcmp(n, "qv_cpset8") || !strcmp(n, "qv_pdrop8") || !strcmp(n, "qv_dialog"))
        return in({0, -1});
    if (!strcmp(n, "qv_circle8"))
        return in({0, -3});
    if (!strcmp(n, "qv_fill8"))
        return in({0, -2});
    if (!strcmp(n, "qv_gfree8") || !strcmp(n, "qv_gkeep8"))
        return in({0, -2, -3});
    if (!strcmp(n, "qv_grtn8"))
        return in({0, -1, -3, -4});
    if (!strcmp(n, "qv_gencode8") || !strcmp(n, "qv_gdecode8"))
        return in({0, -1, -2});
    if (!strcmp(n, "qv_grot8"))
        return in({0, -3, -4});
    (void)rec;
    return r == 0;
}

/* hasher: a 64-bit hash of everything a run leaves, fed eight bytes at a
 * time; only runs of the same bytes need to agree. */
struct hasher {
    uint64_t h = 14695981039346656037ull;
    void bytes(const void *p, size_t n)
    {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t v;
            memcpy(&v, b + i, 8);
            h = (h ^ v) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        for (; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    void word(uint64_t v) { bytes(&v, sizeof v); }
};

/* slot_hash: a slot's fields and the bytes of its buffers, which a later
 * keep of the same size partly keeps. */
uint64_t slot_hash(const slot_rec &sl)
{
    hasher x;
    x.word(static_cast<uint64_t>(sl.w) << 48 ^ static_cast<uint64_t>(static_cast<uint16_t>(sl.h)) << 32 ^
           static_cast<uint64_t>(sl.kept) << 8 ^ static_cast<uint64_t>(sl.has_pal) << 4 ^ static_cast<uint64_t>(sl.encoded));
    x.word(block_size(sl.pixels));
    if (sl.pixels)
        x.bytes(sl.pixels, block_size(sl.pixels));
    x.word(block_size(sl.pal));
    if (sl.pal)
        x.bytes(sl.pal, block_size(sl.pal));
    return x.h;
}

uint64_t dialog_strings_hash()
{
    hasher x;
    x.bytes(dlg_state.dlg_dir, dlg_dir_size);
    x.bytes(dlg_state.dlg_title, dlg_title_size);
    x.bytes(dlg_state.dlg_filter, dlg_filter_size);
    return x.h;
}

/* How far the platform's records have been hashed. */
struct platform_seen {
    size_t log = 0, palettes = 0, tables = 0, filters = 0;
};

/* platform_hash: the platform calls made since the last look, with their
 * arguments, except those that are addresses of the library's own stack or
 * of this run's buffers, and the palettes and colour tables handed over. */
void platform_hash(hasher &x, platform_seen &seen)
{
    for (; seen.log < fake.log.size(); seen.log++) {
        const fake_call &c = fake.log[seen.log];
        x.bytes(c.name.data(), c.name.size());
        const bool address_first = c.name == "CreatePalette" || c.name == "GetOpenFileNameA" ||
                                   c.name == "GetSaveFileNameA";
        for (size_t k = 0; k < c.args.size(); k++)
            if (!(k == 0 && address_first) && !(k == 3 && c.name == "SetDIBColorTable"))
                x.word(c.args[k]);
    }
    for (; seen.palettes < fake.created_palettes.size(); seen.palettes++)
        x.bytes(fake.created_palettes[seen.palettes].data(), fake.created_palettes[seen.palettes].size());
    for (; seen.tables < fake.color_tables.size(); seen.tables++)
        x.bytes(fake.color_tables[seen.tables].data(), fake.color_tables[seen.tables].size());
    for (; seen.filters < fake.filter_lists.size(); seen.filters++)
        for (const std::string &f : fake.filter_lists[seen.filters])
            x.bytes(f.data(), f.size() + 1);
}

/* state_hash: after a call, every screen's pixels and colours and the
 * fields the library writes in a record, the caller's buffers, the module
 * state and the platform calls. */
uint64_t state_hash(world &w, const std::vector<uint64_t> &slots, uint64_t dialogs, platform_seen &platform)
{
    hasher x;
    for (screen &sc : w.s) {
        x.bytes(sc.pixels.data(), sc.pixels.size());
        x.bytes(sc.table.data(), 1024);
        const uint32_t written[] = {sc.rec.pal_handle, sc.rec.pal_prev, static_cast<uint32_t>(sc.rec.pal_count),
                                    sc.rec.brush};
        x.bytes(written, sizeof written);
    }
    x.bytes(w.pal_out.data(), w.pal_out.size());
    x.bytes(w.path_out.data(), w.path_out.size());
    x.bytes(slots.data(), slots.size() * sizeof slots[0]);
    x.word(dialogs);
    x.bytes(pal_state.pal_lock, 256);
    const int32_t scalars[] = {btn_state.btn_w,         btn_state.btn_h,         btn_state.btn_cur,
                               pal_state.blend_pct,     drop_state.drop_count,   drop_state.drop_capacity,
                               slot_state.pal_carry,    slot_state.trans_on,     slot_state.trans_index,
                               rot_state.rot_slot,      rot_state.rot_cx,        rot_state.rot_cy,
                               rot_state.rot_radius};
    x.bytes(scalars, sizeof scalars);
    x.bytes(btn_state.btn_table, sizeof btn_state.btn_table);
    x.bytes(drop_state.drop_offsets, static_cast<size_t>(drop_state.drop_count) * sizeof drop_state.drop_offsets[0]);
    x.bytes(drop_state.drop_values, static_cast<size_t>(drop_state.drop_count));
    platform_hash(x, platform);
    return x.h;
}

} // namespace

drive_report drive(const uint8_t *data, size_t size, long max_calls, drive_layer layer, bool record)
{
    drive_report rep{0, "", {}, {}, {}};
    if (!reset_module_state()) {
        rep.failure = "start-up failed";
        return rep;
    }
    if (layer != drive_release) {
        fake.all_mapped = true;
        fake.windows = {0x200, 0x201, 0x202, 0x203};
        if (layer == drive_recording)
            fake.env["QV_PIX8_RECORD"] = drive_record_dir;
        checked_attach();
    }
    byte_source src{data, size, 0};
    world w; /* freed on return, so a caller can weigh the library's heap alone */
    w.src = &src;
    for (screen &sc : w.s)
        make_screen(w, sc);
    w.pal_out.make(768, 0x11);
    w.path_out.make(260, 0x22);
    w.text.make(1, 0);
    fake.active_window = 0x200 + src.u8() % 4;
    fake.dialog = [&src](plat_ofn *ofn) -> int32_t {
        uint8_t how = src.u8();
        if (how & 1) {
            size_t n = src.u8() % (ofn->max_file + 8);
            if (n >= ofn->max_file)
                n = ofn->max_file - 1;
            memset(ofn->file, 'p', n);
            ofn->file[n] = 0;
        }
        return how >> 7;
    };

    std::vector<uint8_t> before[screens], locks(256);
    std::vector<slot_key> seen(slot_count);
    std::vector<uint64_t> slot_hashes(slot_count, 0);
    uint64_t dialog_hash = record ? dialog_strings_hash() : 0;
    platform_seen platform;
    while (!src.empty() && rep.calls < max_calls) {
        int c = src.u8() % cmd_count;
        int target = src.u8() % screens;
        screen &sc = w.s[target];
        stir_record(w, sc);
        int32_t words[4];
        for (int32_t &x : words)
            x = word(w, sc.rec);
        const char *name = commands[c].name;
        /* one call in sixteen gets a wrong record or a low buffer word */
        const bool odd = src.u8() % 16 == 0;
        if (commands[c].on_screen)
            words[0] = odd ? odd_record(w, sc.rec) : address(&sc.rec);
        if (!strcmp(name, "qv_grtn8"))
            words[3] = odd && src.u8() & 1 ? src.u8() : address(w.pal_out.data());
        if (!strcmp(name, "qv_dialog")) {
            words[3] = odd ? src.u8() : address(w.path_out.data());
            if (src.u8() & 1)
                words[1] = src.u8() % 3;
        }
        if (!strcmp(name, "qv_dialog_setprm")) {
            words[0] = src.u8() % 4;
            words[1] = odd ? src.u8() : address(make_text(w));
        }
        /* one call in twelve runs short of memory: one allocation fails,
         * or that one and every later one */
#ifdef QV_FAULT_INJECTION
        const uint8_t short_of_memory = src.u8();
        if (short_of_memory % 12 == 0) {
            heap_fail_countdown = short_of_memory / 12 % 4;
            heap_fail_persists = short_of_memory & 0x80;
        }
#endif
        for (int i = 0; i < screens; i++) {
            before[i].assign(w.s[i].pixels.data(), w.s[i].pixels.data() + w.s[i].pixels.size());
            before[i].insert(before[i].end(), w.s[i].table.data(), w.s[i].table.data() + 1024);
        }
        locks.assign(pal_state.pal_lock, pal_state.pal_lock + 256);
        if (fake.log.size() > 4096) {
            fake.log.clear();
            platform = platform_seen();
        }
        if (fake.debug_out.size() > 4096)
            fake.debug_out.clear();

        const command fn = layer != drive_release ? commands[c].checked_fn : commands[c].fn;
        int32_t r = fn(words[0], words[1], words[2], words[3]);
        rep.calls++;
#ifdef QV_FAULT_INJECTION
        heap_fail_countdown = -1;
        heap_fail_persists = false;
#endif

        char m[256];
        snprintf(m, sizeof m, "call %ld: %s(%d, %d, %d, %d) on a %d x %d screen (pal_mode %d%s) gave %d: ", rep.calls,
                 name, words[0], words[1], words[2], words[3], sc.rec.width, sc.rec.height, sc.rec.pal_mode,
                 sc.rec.bits ? "" : ", no pixels", r);
        std::string where = m;
        for (int i = 0; i < screens; i++) {
            if (!w.s[i].pixels.intact() || !w.s[i].table.intact()) {
                rep.failure = where + "guard bytes of a screen changed";
                return rep;
            }
            if (i == target && commands[c].writes)
                continue;
            std::vector<uint8_t> now(w.s[i].pixels.data(), w.s[i].pixels.data() + w.s[i].pixels.size());
            now.insert(now.end(), w.s[i].table.data(), w.s[i].table.data() + 1024);
            if (now != before[i]) {
                rep.failure = where + (i == target ? "a screen it may only read changed" : "a screen it was not given changed");
                return rep;
            }
        }
        if (!w.pal_out.intact() || !w.path_out.intact() || !w.text.intact()) {
            rep.failure = where + "guard bytes of a caller's buffer changed";
            return rep;
        }
        if (!strcmp(name, "qv_cpset8") && memcmp(locks.data(), pal_state.pal_lock, 256) != 0) {
            rep.failure = where + "the lock table changed";
            return rep;
        }
        if (!result_listed(c, r, &sc.rec)) {
            rep.failure = where + "a result the command cannot give";
            return rep;
        }
        std::string why;
        for (int i = 0; i < slot_count; i++) {
            /* A slot is walked again when the call named it or anything
             * about it or its buffers changed; walking every compressed
             * form after every call would cost more than the calls. */
            const slot_key k = key_of(slot_state.slot_table[i]);
            if (k == seen[i] && i != words[0] && i != words[1])
                continue;
            if (!slot_holds(slot_state.slot_table[i], why, i)) {
                rep.failure = where + why;
                return rep;
            }
            seen[i] = k;
            if (record)
                slot_hashes[i] = slot_hash(slot_state.slot_table[i]);
        }
        if (drop_state.drop_count < 0) {
            rep.failure = where + "negative blur queue count";
            return rep;
        }
        if (record) {
            if (!strcmp(name, "qv_dialog_setprm"))
                dialog_hash = dialog_strings_hash();
            rep.results.push_back(r);
            rep.states.push_back(state_hash(w, slot_hashes, dialog_hash, platform));
            rep.calls_made.push_back(where);
        }
    }
    return rep;
}

const char drive_record_dir[] = "C:\\rec";

std::string compare_layers(const uint8_t *data, size_t size, long max_calls, long *calls, drive_layer against)
{
    const drive_report plain = drive(data, size, max_calls, drive_release, true);
    const drive_report checked = drive(data, size, max_calls, against, true);
    if (calls)
        *calls = plain.calls;
    if (!plain.failure.empty())
        return "release: " + plain.failure;
    if (!checked.failure.empty())
        return "checked: " + checked.failure;
    for (size_t i = 0; i < plain.results.size() && i < checked.results.size(); i++) {
        if (plain.results[i] == checked.results[i] && plain.states[i] == checked.states[i])
            continue;
        char m[200];
        snprintf(m, sizeof m, "the checked layer gave %d, the release %d, and %s after them", checked.results[i],
                 plain.results[i], plain.states[i] == checked.states[i] ? "the same state" : "a different state");
        return "release " + plain.calls_made[i] + "checked " + checked.calls_made[i] + m;
    }
    if (plain.calls != checked.calls)
        return "the layers made different numbers of calls";
    return "";
}
