/* plat.h: the narrow boundary between the library and Win32.
 *
 * Every platform call of the library goes through these routines. The DLL
 * links the real Win32 side (plat_win32.cpp); the native test build links a
 * recording fake. Handles travel as 32-bit values and structures as the
 * byte layouts Win32 defines, so no code on this side needs <windows.h>. */
#ifndef QV_HOST_PLAT_H
#define QV_HOST_PLAT_H

#include <stdint.h>

#include "screen.h"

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
int32_t plat_bit_blt(plat_handle dst, int32_t x, int32_t y, int32_t cx, int32_t cy, plat_handle src,
                     int32_t sx, int32_t sy, uint32_t rop);
plat_handle plat_create_solid_brush(uint32_t colorref);

/* COMDLG32 */
int32_t plat_get_open_file_name(plat_ofn *ofn);
int32_t plat_get_save_file_name(plat_ofn *ofn);

#endif
