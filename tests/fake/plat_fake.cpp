/* plat_fake.cpp: the recording platform of the native tests. */
#include "plat_fake.h"

#include <string.h>

// One global object holds all the state, and the plat_ functions below answer from it instead of
// from Windows. Window, drawing, palette and dialog calls append their name and arguments to its
// log through note, then return a fixed or made-up result. Questions about memory, windows and the
// environment are answered from tables that a test fills in first. Files are strings keyed by
// path, reached through the map from open handle to path. State carries over from one test to the
// next unless fake_reset runs between them.
fake_platform fake;

// Handle numbering starts again too, so equal call sequences get equal handles. Regions,
// environment and dialog callback are dropped, so a test sets them after the reset.
void fake_reset() { fake = fake_platform(); }

std::vector<std::string> fake_names()
{
    std::vector<std::string> names;
    for (const fake_call &c : fake.log)
        names.push_back(c.name);
    return names;
}

static void note(const char *name, std::vector<uint32_t> args) { fake.log.push_back({name, std::move(args)}); }

// Keeps the low 32 bits, the width in which logged arguments and regions are compared.
static uint32_t addr(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

plat_handle plat_get_dc(plat_handle window)
{
    plat_handle dc = fake.next_handle++;
    note("GetDC", {window, dc});
    return dc;
}

int32_t plat_release_dc(plat_handle window, plat_handle dc)
{
    note("ReleaseDC", {window, dc});
    return 1;
}

int32_t plat_fill_rect(plat_handle dc, const plat_rect *r, plat_handle brush)
{
    note("FillRect", {dc, static_cast<uint32_t>(r->left), static_cast<uint32_t>(r->top),
                      static_cast<uint32_t>(r->right), static_cast<uint32_t>(r->bottom), brush});
    fake.filled.push_back(*r);
    return 1;
}

plat_handle plat_get_active_window(void)
{
    note("GetActiveWindow", {});
    return fake.active_window;
}

int32_t plat_show_window(plat_handle window, int32_t cmd)
{
    note("ShowWindow", {window, static_cast<uint32_t>(cmd)});
    return 1;
}

int32_t plat_update_window(plat_handle window)
{
    note("UpdateWindow", {window});
    return 1;
}

int32_t plat_set_window_long(plat_handle window, int32_t index, int32_t value)
{
    note("SetWindowLongA", {window, static_cast<uint32_t>(index), static_cast<uint32_t>(value)});
    return 0;
}

plat_handle plat_select_palette(plat_handle dc, plat_handle palette, int32_t force_background)
{
    // A DC not seen before gets a zero entry here, so its first selection answers 0.
    plat_handle previous = fake.selected_palette[dc];
    fake.selected_palette[dc] = palette;
    note("SelectPalette", {dc, palette, static_cast<uint32_t>(force_background), previous});
    return previous;
}

uint32_t plat_realize_palette(plat_handle dc)
{
    note("RealizePalette", {dc});
    return 0;
}

int32_t plat_delete_object(plat_handle object)
{
    note("DeleteObject", {object});
    return 1;
}

uint32_t plat_set_dib_color_table(plat_handle dc, uint32_t start, uint32_t count, const void *rgbquads)
{
    note("SetDIBColorTable", {dc, start, count, addr(rgbquads)});
    const uint8_t *p = static_cast<const uint8_t *>(rgbquads);
    // The entries are copied, 4 bytes each, because the caller's buffer may be gone when the test
    // looks.
    fake.color_tables.emplace_back(p, p + 4 * count);
    return count;
}

plat_handle plat_create_palette(const plat_logpalette *palette)
{
    plat_handle h = fake.next_handle++;
    note("CreatePalette", {addr(palette), palette->version, palette->count, h});
    const uint8_t *p = reinterpret_cast<const uint8_t *>(palette);
    // The 4 bytes before the entries are version and count; 256 entries make 1028 bytes.
    fake.created_palettes.emplace_back(p, p + 4 + 4 * palette->count);
    return h;
}

int32_t plat_bit_blt(plat_handle dst, int32_t x, int32_t y, int32_t cx, int32_t cy, plat_handle src, int32_t sx,
                     int32_t sy, uint32_t rop)
{
    note("BitBlt", {dst, static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(cx),
                    static_cast<uint32_t>(cy), src, static_cast<uint32_t>(sx), static_cast<uint32_t>(sy), rop});
    return 1;
}

plat_handle plat_create_solid_brush(uint32_t colorref)
{
    plat_handle h = fake.next_handle++;
    note("CreateSolidBrush", {colorref, h});
    return h;
}

/* The list is read as the platform reads it, string by string up to the
 * empty one, but never beyond the 32768 bytes of the library's filter. */
static std::vector<std::string> filter_list(const char *p)
{
    std::vector<std::string> items;
    size_t at = 0;
    const size_t limit = 32768;
    while (p && at < limit && p[at] != 0) {
        // "A\0B\0\0" gives A at 0 and B at 2, then stops at the empty string at 4. With no NUL
        // left, the length is cut at the limit and the next position lands one past it.
        size_t n = strnlen(p + at, limit - at);
        items.emplace_back(p + at, n);
        at += n + 1;
    }
    if (at >= limit)
        items.push_back("<no end inside the buffer>");
    return items;
}

static int32_t run_dialog(const char *name, plat_ofn *ofn)
{
    note(name, {addr(ofn)});
    // Copied before the callback runs, so it shows the request and not the answer. The copy still
    // points at the caller's buffers, hence the separate copy of the filter strings.
    fake.dialogs.push_back(*ofn);
    fake.filter_lists.push_back(filter_list(ofn->filter));
    return fake.dialog ? fake.dialog(ofn) : 0;
}

int32_t plat_get_open_file_name(plat_ofn *ofn) { return run_dialog("GetOpenFileNameA", ofn); }

int32_t plat_get_save_file_name(plat_ofn *ofn) { return run_dialog("GetSaveFileNameA", ofn); }

void fake_map(const void *base, uint32_t size, uint32_t protect, uint32_t state)
{
    fake.regions.push_back({addr(base), size, state, protect});
}

/* An address outside every known region lies in a free run up to the next
 * region above it, as VirtualQuery reports unused address space. */
int32_t plat_query_memory(uint32_t address, plat_region *out)
{
    // 64 bits wide, since the end of the address space does not fit in 32.
    uint64_t free_end = 0x100000000ull;
    for (const plat_region &r : fake.regions) {
        // Subtracting avoids base + size, which wraps to 0 for a region such as 0xFFFFE000 +
        // 0x2000. The first matching region wins.
        if (address >= r.base && address - r.base < r.size) {
            *out = r;
            return 1;
        }
        if (r.base > address && r.base < free_end)
            free_end = r.base;
    }
    // Both answers start at the address's page. With all_mapped that one page is committed
    // read-write; otherwise the free run for 0x00407010 below a region at 0xFFFFE000 is 0xFFBF7000
    // bytes from 0x00407000.
    if (fake.all_mapped)
        *out = plat_region{address & ~0xFFFu, 0x1000, 0x1000, 0x04};
    else
        *out = plat_region{address & ~0xFFFu, static_cast<uint32_t>(free_end - (address & ~0xFFFu)), 0x10000, 0x01};
    return 1;
}

int32_t plat_is_window(plat_handle window)
{
    for (plat_handle w : fake.windows)
        if (w == window)
            return 1;
    return 0;
}

uint32_t plat_get_env(const char *name, char *out, uint32_t size)
{
    auto it = fake.env.find(name);
    if (it == fake.env.end())
        return 0;
    const uint32_t n = static_cast<uint32_t>(it->second.size());
    // Too small a buffer is left untouched and the needed size, NUL included, is returned: the
    // value "1" gives 2 for size 1, but length 1 for size 2.
    if (n + 1 > size)
        return n + 1;
    memcpy(out, it->second.c_str(), n + 1);
    return n;
}

void plat_debug_out(const char *text) { fake.debug_out.push_back(text); }

plat_handle plat_log_open(const char *path)
{
    plat_handle h = fake.next_handle++;
    fake.open_files[h] = path;
    // Creates an empty file if there is none and keeps existing text, so reopening a log appends.
    fake.files[path];
    note("CreateFileA", {h});
    return h;
}

void plat_log_write(plat_handle file, const char *text, uint32_t length)
{
    // at throws for a handle that is not open, so a write after closing cannot pass unnoticed.
    fake.files[fake.open_files.at(file)].append(text, length);
}

void plat_log_close(plat_handle file) { fake.open_files.erase(file); }

/* The standard error and the console are log files of the names
 * "<stderr>" and "<console>"; only the console's handle may be closed. */
plat_handle plat_log_console(int32_t which)
{
    if (which == 0) {
        fake.open_files[fake.stderr_handle] = "<stderr>";
        return fake.stderr_handle;
    }
    return plat_log_open("<console>");
}

void plat_debug_break(void) { fake.breaks++; }

// The clock moves before it is read, so two successive readings differ by exactly tick_step.
uint64_t plat_ticks(void) { return fake.ticks += fake.tick_step; }

uint64_t plat_tick_rate(void) { return fake.tick_rate; }

static bool listed(const std::vector<std::string> &v, const std::string &s)
{
    for (const std::string &e : v)
        if (e == s)
            return true;
    return false;
}

int32_t plat_make_dir(const char *path)
{
    if (listed(fake.unwritable, path))
        return 0;
    // An existing folder counts as success and is listed once.
    if (!listed(fake.dirs, path))
        fake.dirs.push_back(path);
    return 1;
}

plat_handle plat_file_create(const char *path)
{
    if (listed(fake.unwritable, path))
        return 0;
    plat_handle h = fake.next_file++;
    fake.open_files[h] = path;
    // Unlike opening a log, creating a file discards its earlier content.
    fake.files[path].clear();
    return h;
}

int32_t plat_file_write(plat_handle file, const void *data, uint32_t length)
{
    // A write is all or nothing, and a failed one uses no room: with 10 bytes left, 8 succeed, 4
    // then fail, and 2 still fit.
    if (length > fake.write_room)
        return 0;
    fake.write_room -= length;
    fake.files[fake.open_files.at(file)].append(static_cast<const char *>(data), length);
    return 1;
}

// Only the handle goes; the content stays in files for the test to read.
void plat_file_close(plat_handle file) { fake.open_files.erase(file); }
