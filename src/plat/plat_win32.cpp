/* plat_win32.cpp: the boundary routines on the real Win32 API. */
#ifndef _WIN32
#error "plat_win32.cpp is the Win32 side of the platform boundary; native builds link a fake"
#endif

#include "plat.h"

#include <stddef.h>
#include <windows.h>
#include <commdlg.h>

// Forwards each boundary call to one USER32, GDI32 or COMDLG32 function and hands back its result,
// adding no error handling. Handles pass through h on the way in and v on the way out. Structure
// pointers are reinterpreted in place, not copied, so these asserts are what hold the layouts in
// plat.h to the Windows headers.
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) == offsetof(plat_ofn, template_name),
              "plat_ofn mirrors OPENFILENAMEA");
static_assert(offsetof(OPENFILENAMEA, Flags) == offsetof(plat_ofn, flags), "plat_ofn flags");
static_assert(offsetof(OPENFILENAMEA, lpstrDefExt) == offsetof(plat_ofn, def_ext), "plat_ofn def_ext");
static_assert(sizeof(RECT) == sizeof(plat_rect), "plat_rect mirrors RECT");
static_assert(sizeof(PALETTEENTRY) == 4 && sizeof(RGBQUAD) == 4, "4-byte entries");

// Widens to pointer size before the cast; 0 becomes a null handle.
template <typename H> static inline H h(plat_handle v) { return reinterpret_cast<H>(static_cast<uintptr_t>(v)); }
template <typename H> static inline plat_handle v(H handle)
{
    // A null handle comes out as 0, so callers can test for failure without Win32 types.
    return static_cast<plat_handle>(reinterpret_cast<uintptr_t>(handle));
}

plat_handle plat_get_dc(plat_handle window) { return v(GetDC(h<HWND>(window))); }

int32_t plat_release_dc(plat_handle window, plat_handle dc) { return ReleaseDC(h<HWND>(window), h<HDC>(dc)); }

int32_t plat_fill_rect(plat_handle dc, const plat_rect *rect, plat_handle brush)
{
    return FillRect(h<HDC>(dc), reinterpret_cast<const RECT *>(rect), h<HBRUSH>(brush));
}

plat_handle plat_get_active_window(void) { return v(GetActiveWindow()); }

// The result tells whether the window was visible before, not whether the call succeeded.
int32_t plat_show_window(plat_handle window, int32_t cmd) { return ShowWindow(h<HWND>(window), cmd); }

// WM_PAINT goes straight to the window procedure, so painting happens before this returns.
int32_t plat_update_window(plat_handle window) { return UpdateWindow(h<HWND>(window)); }

int32_t plat_set_window_long(plat_handle window, int32_t index, int32_t value)
{
    return SetWindowLongA(h<HWND>(window), index, value);
}

plat_handle plat_select_palette(plat_handle dc, plat_handle palette, int32_t force_background)
{
    // Returns the palette selected before, which the caller needs to restore the DC.
    return v(SelectPalette(h<HDC>(dc), h<HPALETTE>(palette), force_background));
}

// Failure is GDI_ERROR (0xFFFFFFFF), not 0.
uint32_t plat_realize_palette(plat_handle dc) { return RealizePalette(h<HDC>(dc)); }

int32_t plat_delete_object(plat_handle object) { return DeleteObject(h<HGDIOBJ>(object)); }

uint32_t plat_set_dib_color_table(plat_handle dc, uint32_t start, uint32_t count, const void *rgbquads)
{
    return SetDIBColorTable(h<HDC>(dc), start, count, static_cast<const RGBQUAD *>(rgbquads));
}

plat_handle plat_create_palette(const plat_logpalette *palette)
{
    return v(CreatePalette(reinterpret_cast<const LOGPALETTE *>(palette)));
}

int32_t plat_bit_blt(plat_handle dst, int32_t x, int32_t y, int32_t cx, int32_t cy, plat_handle src, int32_t sx,
                     int32_t sy, uint32_t rop)
{
    return BitBlt(h<HDC>(dst), x, y, cx, cy, h<HDC>(src), sx, sy, rop);
}

// A COLORREF holds red in its low byte: 0x0000FF is pure red, whereas an RGBQUAD starts with blue.
plat_handle plat_create_solid_brush(uint32_t colorref) { return v(CreateSolidBrush(colorref)); }

// 0 means either a cancelled dialog or an error.
int32_t plat_get_open_file_name(plat_ofn *ofn) { return GetOpenFileNameA(reinterpret_cast<OPENFILENAMEA *>(ofn)); }

int32_t plat_get_save_file_name(plat_ofn *ofn) { return GetSaveFileNameA(reinterpret_cast<OPENFILENAMEA *>(ofn)); }
