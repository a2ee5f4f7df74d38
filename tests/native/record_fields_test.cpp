/* record_fields_test.cpp: the reference's table of the record fields each
 * command reads and writes, held against what the commands do.
 *
 * A field counts as read when changing it before the call changes what the
 * call does (its result, the record's other fields, either pixel buffer or
 * colour table, the platform calls with their arguments, or the module
 * state) in at least one of the command's cases, and as not read when no
 * change to it ever does; it counts as written when some call leaves it
 * other than it was handed over. The cases take every path on which a
 * field is read: palette carry with and without a palette in the record,
 * buttons shown at once, blur writes near the screen's end. */
#include <stddef.h>
#include <string.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture.h"
#include "palette/blur.h"
#include "palette/lock.h"
#include "plat_fake.h"
#include "slots/slots.h"
#include "window/buttons.h"

namespace {
/* Each field with another value for it. Sizes shrink, so that a blur write
 * near the end of the screen falls outside it. */
struct field {
    const char *name;
    size_t offset, size;
    void (*change)(screen_rec *r);
};
uint8_t pixels_a[256], pixels_b[256], table_a[1024], table_b[1024], palette_out[768];
#define AT(f) #f, offsetof(screen_rec, f), sizeof(((screen_rec *)0)->f)
const field fields[] = {
    {AT(width), [](screen_rec *r) { r->width = 5; }},
    {AT(height), [](screen_rec *r) { r->height = 4; }},
    {AT(pal_mode), [](screen_rec *r) { r->pal_mode = 0; }},
    {AT(mem_dc), [](screen_rec *r) { r->mem_dc = 0x5100; }},
    {AT(bits), [](screen_rec *r) { r->bits = pixels_b; }},
    {AT(pal_table), [](screen_rec *r) { r->pal_table = table_b; }},
    {AT(pal_handle), [](screen_rec *r) { r->pal_handle = r->pal_handle ? 0 : 0x6100; }},
    {AT(pal_prev), [](screen_rec *r) { r->pal_prev = 0x6300; }},
    {AT(pal_count), [](screen_rec *r) { r->pal_count = 9; }},
    {AT(window), [](screen_rec *r) { r->window = 0x7100; }},
    {AT(window_id), [](screen_rec *r) { r->window_id = -5; }},
    {AT(redraw), [](screen_rec *r) { r->redraw = r->redraw ? 0 : 1; }},
    {AT(view_x), [](screen_rec *r) { r->view_x = 5; }},
    {AT(view_y), [](screen_rec *r) { r->view_y = 4; }},
    {AT(pos_x), [](screen_rec *r) { r->pos_x = 3; }},
    {AT(pos_y), [](screen_rec *r) { r->pos_y = 0; }},
    {AT(brush), [](screen_rec *r) { r->brush = 0x8100; }},
    {AT(fore_color), [](screen_rec *r) { r->fore_color = 0x00112233; }},
};
#undef AT
const int field_count = sizeof fields / sizeof fields[0];

/* fill_buffers: two pixel buffers and two colour tables of different
 * contents, so that a call reading the other one shows. */
void fill_buffers()
{
    for (int i = 0; i < 256; i++) {
        pixels_a[i] = static_cast<uint8_t>(7 * i + 1);
        pixels_b[i] = static_cast<uint8_t>(13 * i + 5);
    }
    for (int i = 0; i < 1024; i++) {
        table_a[i] = static_cast<uint8_t>(i * 3 + (i >> 2));
        table_b[i] = static_cast<uint8_t>(255 - i * 5);
    }
    memset(palette_out, 0, sizeof palette_out);
}

/* The record every case starts from: 8 x 6 over pixels_a and table_a,
 * shown at once in a window with a brush, and no palette of the library's. */
screen_rec base_record()
{
    screen_rec r;
    memset(&r, 0, sizeof r);
    r.width = 8;
    r.height = 6;
    r.pal_mode = 1;
    r.mem_dc = 0x5000;
    r.bits = pixels_a;
    r.pal_table = table_a;
    r.pal_handle = 0;
    r.pal_prev = 0x6200;
    r.pal_count = 7;
    r.window = 0x7000;
    r.window_id = 3;
    r.redraw = 1;
    r.view_x = 2;
    r.view_y = 1;
    r.pos_x = 1;
    r.pos_y = 2;
    r.brush = 0x8000;
    r.fore_color = 0x00336699;
    return r;
}

/* One case of a command: what runs before, on the record of the case, and
 * the call itself. */
struct a_case {
    const char *what;
    std::function<void(screen_rec *)> before;
    std::function<int32_t(qv_word)> call;
};

std::vector<uint8_t> module_digest()
{
    std::vector<uint8_t> d;
    auto add = [&d](const void *p, size_t n) {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        d.insert(d.end(), b, b + n);
    };
    add(btn_state.btn_table, sizeof btn_state.btn_table);
    add(&btn_state.btn_cur, sizeof btn_state.btn_cur);
    for (const slot_rec &s : slot_state.slot_table) {
        add(&s.w, sizeof s.w);
        add(&s.h, sizeof s.h);
        add(&s.kept, sizeof s.kept);
        add(&s.has_pal, sizeof s.has_pal);
        add(&s.encoded, sizeof s.encoded);
        if (s.kept == 1 && s.encoded != 1)
            add(s.pixels, static_cast<size_t>(s.w) * static_cast<size_t>(s.h));
        if (s.has_pal == 1)
            add(s.pal, 768);
    }
    add(&drop_state.drop_count, sizeof drop_state.drop_count);
    add(drop_state.drop_offsets, sizeof(int32_t) * static_cast<size_t>(drop_state.drop_count));
    add(drop_state.drop_values, static_cast<size_t>(drop_state.drop_count));
    add(pal_state.pal_lock, 256);
    add(&rot_state.rot_slot, sizeof rot_state.rot_slot);
    add(&rot_state.rot_radius, sizeof rot_state.rot_radius);
    return d;
}

struct outcome {
    int32_t result;
    screen_rec before, after;
    std::vector<uint8_t> memory, module;
    std::string calls;
};

/* run: the case on a fresh module, with field `changed` (or none, -1)
 * changed after the case's preparation and before its call. */
outcome run(const a_case &c, int changed)
{
    fresh_module();
    fill_buffers();
    screen_rec r = base_record();
    c.before(&r);
    if (changed >= 0)
        fields[changed].change(&r);
    fake.log.clear();
    outcome o;
    o.before = r;
    o.result = c.call(word_of(&r));
    o.after = r;
    for (const uint8_t *m : {pixels_a, pixels_b})
        o.memory.insert(o.memory.end(), m, m + 256);
    for (const uint8_t *m : {table_a, table_b, palette_out})
        o.memory.insert(o.memory.end(), m, m + (m == palette_out ? 768 : 1024));
    o.module = module_digest();
    for (const fake_call &f : fake.log) {
        o.calls += f.name + "(";
        for (uint32_t a : f.args)
            o.calls += std::to_string(a) + ",";
        o.calls += ")";
    }
    return o;
}

bool field_same(const screen_rec &a, const screen_rec &b, int i)
{
    return memcmp(reinterpret_cast<const uint8_t *>(&a) + fields[i].offset,
                  reinterpret_cast<const uint8_t *>(&b) + fields[i].offset, fields[i].size) == 0;
}

/* same: nothing the caller can see differs, field `masked` left out of the
 * record (a changed field is compared by the write test). */
bool same(const outcome &a, const outcome &b, int masked)
{
    for (int i = 0; i < field_count; i++)
        if (i != masked && !field_same(a.after, b.after, i))
            return false;
    return a.result == b.result && a.memory == b.memory && a.module == b.module && a.calls == b.calls;
}

qv_word pal_word() { return word_of(palette_out); }

/* The cases of every command that takes a record. */
std::map<std::string, std::vector<a_case>> cases()
{
    auto none = [](screen_rec *) {};
    auto carry_kept = [](screen_rec *r) { /* slot 4 kept with its palette */
                                          qv_gmode8(static_cast<qv_word>(-1), 1, 0, 0);
                                          qv_gkeep8(word_of(r), 4, 3, 3);
    };
    std::map<std::string, std::vector<a_case>> m;
    m["qv_pset8"] = {{"a pixel", none, [](qv_word s) { return qv_pset8(s, 3, 2, 77); }}};
    m["qv_pget8"] = {{"a pixel", none, [](qv_word s) { return qv_pget8(s, 3, 2, 0); }}};
    m["qv_line8"] = {{"a line", none, [](qv_word s) { return qv_line8(s, 6, 5, 9); }}};
    m["qv_soquare8"] = {{"a box", none, [](qv_word s) { return qv_soquare8(s, 6, 5, 9); }}};
    m["qv_circle8"] = {{"an ellipse", none, [](qv_word s) { return qv_circle8(s, 6, 5, 9); }}};
    m["qv_fill8"] = {{"a fill", none, [](qv_word s) { return qv_fill8(s, 3, 2, 200); }}};
    m["qv_seek_resid"] = {{"a search", none, [](qv_word s) { return qv_seek_resid(s, 100, 50, 20); }}};
    m["qv_cpset8"] = {
        {"a step", [](screen_rec *) { qv_clrdgr(50, 0, 0, 0); }, [](qv_word s) { return qv_cpset8(s, 3, 2, 5); }}};
    m["qv_pdrop8"] = {{"a blur write", none, [](qv_word s) { return qv_pdrop8(s, 3, 2, 60); }}};
    m["qv_drop8_updat"] = {{"writes queued at the start and the end",
                            [](screen_rec *r) {
                                qv_pdrop8(word_of(r), 0, 5, 70);
                                qv_pdrop8(word_of(r), 7, 0, 70);
                            },
                            [](qv_word s) { return qv_drop8_updat(s, 0, 0, 0); }}};
    m["qv_gkeep8"] = {{"palette carry on", [](screen_rec *) { qv_gmode8(static_cast<qv_word>(-1), 1, 0, 0); },
                       [](qv_word s) { return qv_gkeep8(s, 4, 3, 3); }}};
    m["qv_grtn8"] = {
        {"palette carry off", [](screen_rec *r) { qv_gkeep8(word_of(r), 4, 3, 3); },
         [](qv_word s) { return qv_grtn8(s, 4, 0, pal_word()); }},
        {"a palette installed, none in the record", carry_kept,
         [](qv_word s) { return qv_grtn8(s, 4, 0, pal_word()); }},
        {"a palette installed over one in the record",
         [carry_kept](screen_rec *r) {
             carry_kept(r);
             r->pal_handle = 0x6000;
         },
         [](qv_word s) { return qv_grtn8(s, 4, 0, pal_word()); }},
    };
    m["qv_grot8"] = {{"a turned slot",
                      [](screen_rec *r) {
                          qv_gkeep8(word_of(r), 2, 4, 4);
                          qv_rotset8(2, 1, 1, 0);
                      },
                      [](qv_word s) { return qv_grot8(s, 100, 0, 0); }}};
    m["qv_invbtn"] = {{"shown at once, with a palette", [](screen_rec *r) { r->pal_handle = 0x6000; },
                       [](qv_word s) { return qv_invbtn(s, 2, 1, 0); }}};
    m["qv_tscreen"] = {{"tool-window style", none, [](qv_word s) { return qv_tscreen(s, 0, 0, 0); }}};
    m["qv_show_win"] = {{"repaint", none, [](qv_word s) { return qv_show_win(s, 1, 0, 0); }}};
    return m;
}

std::vector<std::string> cells(const std::string &line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string cell;
    std::getline(in, cell, '|');
    while (std::getline(in, cell, '|')) {
        const size_t a = cell.find_first_not_of(" `"), b = cell.find_last_not_of(" `");
        out.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    if (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

/* The access table of the reference: command -> marks per field, in the
 * order of `fields`; empty when the table is not found. */
std::map<std::string, std::vector<std::string>> reference_table(std::string *problem)
{
    std::ifstream in(QV_REFERENCE);
    std::string line;
    std::map<std::string, std::vector<std::string>> table;
    std::vector<std::string> head;
    while (std::getline(in, line)) {
        if (head.empty()) {
            if (line.rfind("| command | `width`", 0) == 0)
                head = cells(line);
            continue;
        }
        if (line.rfind("|---", 0) == 0)
            continue;
        if (line.rfind("|", 0) != 0)
            break;
        std::vector<std::string> c = cells(line);
        c.resize(head.size());
        table[c[0]] = std::vector<std::string>(c.begin() + 1, c.end());
    }
    if (head.size() != field_count + 1u) {
        *problem = "the access table's columns are not the record's fields";
        return {};
    }
    for (int i = 0; i < field_count; i++)
        if (head[i + 1] != fields[i].name)
            *problem =
                std::string("column ") + std::to_string(i + 1) + " is " + head[i + 1] + ", not " + fields[i].name;
    return table;
}
} // namespace

TEST(RecordFields, EachCommandReadsAndWritesWhatTheReferenceSays)
{
    std::string problem;
    const auto table = reference_table(&problem);
    ASSERT_EQ(problem, "");
    const auto all = cases();
    ASSERT_EQ(table.size(), all.size()) << "the reference's table and this test's cases list other commands";
    for (const auto &entry : all) {
        const std::string &name = entry.first;
        ASSERT_TRUE(table.count(name)) << name << " is not in the reference's table";
        const std::vector<std::string> &marks = table.at(name);
        for (int i = 0; i < field_count; i++) {
            bool read = false, written = false;
            for (const a_case &c : entry.second) {
                const outcome plain = run(c, -1), other = run(c, i);
                read = read || !same(plain, other, i);
                for (const outcome *o : {&plain, &other})
                    written = written || !field_same(o->before, o->after, i);
            }
            const bool says_read = marks[i].find('r') != std::string::npos;
            const bool says_written = marks[i].find('w') != std::string::npos;
            EXPECT_EQ(read, says_read) << name << " " << (read ? "reads" : "does not read") << " " << fields[i].name
                                       << "; the reference says '" << marks[i] << "'";
            EXPECT_EQ(written, says_written) << name << " " << (written ? "writes" : "does not write") << " "
                                             << fields[i].name << "; the reference says '" << marks[i] << "'";
        }
    }
}
