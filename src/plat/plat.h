/* plat.h: the narrow boundary between the library and Win32.
 *
 * Every platform call of the library goes through these routines. The DLL
 * links the real Win32 side (plat_win32.cpp); the native test build links a
 * recording fake. Handles travel as 32-bit values and structures as the
 * byte layouts Win32 defines, so no code on this side needs <windows.h>. */
#ifndef QV_PLAT_PLAT_H
#define QV_PLAT_PLAT_H

#include <stdint.h>

#include "../base/screen.h"

struct plat_rect {
    int32_t left, top, right, bottom; /* RECT: right and bottom excluded */
};

/* The 76-byte OPENFILENAMEA (the form that ends with lpTemplateName). */
struct plat_ofn {
    uint32_t struct_size;
    plat_handle owner;
    plat_handle instance;
    const char *filter;
    char *custom_filter;
    uint32_t max_cust_filter;
    uint32_t filter_index;
    char *file;
    uint32_t max_file;
    char *file_title;
    uint32_t max_file_title;
    const char *initial_dir;
    const char *title;
    uint32_t flags;
    uint16_t file_offset;
    uint16_t file_extension;
    const char *def_ext;
    uint32_t cust_data;
    void *hook;
    const char *template_name;
};
static_assert(sizeof(plat_ofn) == 76, "OPENFILENAMEA, version 4 form");

/* LOGPALETTE with a fixed room of 256 PALETTEENTRY (red, green, blue, flags). */
struct plat_logpalette {
    uint16_t version;
    uint16_t count;
    uint8_t entries[256][4];
};
static_assert(sizeof(plat_logpalette) == 4 + 1024, "LOGPALETTE layout");

/* USER32 */
plat_handle plat_get_dc(plat_handle window);
int32_t plat_release_dc(plat_handle window, plat_handle dc);
int32_t plat_fill_rect(plat_handle dc, const plat_rect *rect, plat_handle brush);
plat_handle plat_get_active_window(void);
int32_t plat_show_window(plat_handle window, int32_t cmd);
int32_t plat_update_window(plat_handle window);
int32_t plat_set_window_long(plat_handle window, int32_t index, int32_t value);

/* GDI32 */
plat_handle plat_select_palette(plat_handle dc, plat_handle palette, int32_t force_background);
uint32_t plat_realize_palette(plat_handle dc);
int32_t plat_delete_object(plat_handle object);
uint32_t plat_set_dib_color_table(plat_handle dc, uint32_t start, uint32_t count, const void *rgbquads);
plat_handle plat_create_palette(const plat_logpalette *palette);
int32_t plat_bit_blt(plat_handle dst, int32_t x, int32_t y, int32_t cx, int32_t cy, plat_handle src, int32_t sx,
                     int32_t sy, uint32_t rop);
plat_handle plat_create_solid_brush(uint32_t colorref);

/* COMDLG32 */
int32_t plat_get_open_file_name(plat_ofn *ofn);
int32_t plat_get_save_file_name(plat_ofn *ofn);

/* The checked build's own calls (KERNEL32 and USER32): memory queries,
 * window tests, the environment, the debug channel, an append-only log
 * file and the performance counter. The release DLL never calls them. */

/* MEMORY_BASIC_INFORMATION, reduced to the fields the checks read. */
struct plat_region {
    uint32_t base;    /* first byte of the run of pages alike */
    uint32_t size;    /* bytes from base with the same state and protection */
    uint32_t state;   /* MEM_COMMIT 0x1000, MEM_RESERVE 0x2000, MEM_FREE 0x10000 */
    uint32_t protect; /* PAGE_* of committed pages */
};
int32_t plat_query_memory(uint32_t address, plat_region *out);
int32_t plat_is_window(plat_handle window);
/* plat_get_env: the variable's length, copied with its NUL when it fits in
 * size bytes; the size it needs, NUL included, when it does not; 0 when it
 * is not set. */
uint32_t plat_get_env(const char *name, char *out, uint32_t size);
void plat_debug_out(const char *text);
/* plat_log_open: the file opened for appending (shared with readers and
 * other writers), created when missing; 0 when it cannot be opened. */
plat_handle plat_log_open(const char *path);
void plat_log_write(plat_handle file, const char *text, uint32_t length);
void plat_log_close(plat_handle file);
/* plat_log_console: the standard error (which 0, never to be closed), or
 * the console (1, closed with plat_log_close), the parent's when the process
 * has none of its own; 0 when there is none. */
plat_handle plat_log_console(int32_t which);
/* plat_debug_break: stops in the debugger (DebugBreak). */
void plat_debug_break(void);
uint64_t plat_ticks(void);
uint64_t plat_tick_rate(void);

/* The recorder's files: a folder made when missing (1 when it is there
 * afterwards), a file created empty for writing (0 when it cannot be), and
 * whole writes (1 when every byte went out). */
int32_t plat_make_dir(const char *path);
plat_handle plat_file_create(const char *path);
int32_t plat_file_write(plat_handle file, const void *data, uint32_t length);
void plat_file_close(plat_handle file);

#endif
