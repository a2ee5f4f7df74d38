/* qv_pix8.h: the public interface of qv_pix8.dll.
 *
 * Every command takes four 32-bit words and returns one signed 32-bit
 * result, stdcall; the DLL exports it as _name@16 (for example
 * _qv_pset8@16) under the ordinal given beside it. A command hands a value
 * back by returning its negation: 0 is plain success, -QV_PSET8_OFF_SCREEN
 * an error, -200 the palette index 200. A word that carries an address (a
 * screen record, a string, a buffer) carries it as a 32-bit value: this is
 * a 32-bit library. An address below 65 536 (0 among them), or a record
 * whose bits or pal_table is one, or whose width x height (both positive)
 * is 2^31 or more, is refused with the command's failure result before
 * anything is read or written; commands.md, the command reference beside
 * this header, lists them.
 *
 * Threads: the commands that work only on the screen they are given (the
 * pixel, line, box, ellipse and fill commands, qv_seek_resid, qv_cpset8,
 * qv_getpallock, and qv_grtn8 and qv_grot8 of a slot already kept) may run
 * at the same time on several threads, each on a screen of its own. Slots,
 * the lock table, the settings, the blur queue, the buttons and the dialogs
 * are one set per process: a call that changes them must run alone.
 *
 * Usable from C89 and C++; link with qv_pix8.lib (MSVC, clang-cl, lld-link),
 * with libqv_pix8.dll.a (mingw), or load the DLL with LoadLibrary and
 * resolve the decorated names. */
#ifndef QV_PIX8_H
#define QV_PIX8_H

#include <stddef.h>

/* Only a 32-bit process can load the DLL; say so rather than let the layout
 * checks below fail on 8-byte pointers. */
#if defined(_WIN64) || (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ != 4)
#error qv_pix8 is a 32-bit library: qv_pix8.dll loads only into a 32-bit process, so build the host for 32-bit x86
#else

/* The library's version. The build reads it from these three lines for the
 * DLL's version resource and the package's name. */
#define QV_PIX8_VERSION_MAJOR 0
#define QV_PIX8_VERSION_MINOR 3
#define QV_PIX8_VERSION_PATCH 0

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define QV_STDCALL __stdcall
#else
#define QV_STDCALL __attribute__((stdcall))
#endif

/* A Win32 handle (HDC, HPALETTE, HWND, HBRUSH) as a 32-bit value. */
typedef unsigned int qv_handle;

/* The host's record of one 8-bit screen. The library reads only the named
 * fields (and writes the pixels, the colour table, the palette handles and
 * the brush); the reserved bytes are the host's. Handles are 32-bit. */
typedef struct qv_screen_rec {
    unsigned char reserved0[4];
    int width;                /* 0x04 pixels; also the row length in bytes */
    int height;               /* 0x08 */
    int pal_mode;             /* 0x0C nonzero: palette screen */
    qv_handle mem_dc;         /* 0x10 HDC holding the bitmap */
    unsigned char *bits;      /* 0x14 width * height bytes, rows bottom-up */
    unsigned char reserved24[12];
    unsigned char *pal_table; /* 0x24 256 RGBQUADs */
    qv_handle pal_handle;     /* 0x28 HPALETTE selected into mem_dc, or 0 */
    qv_handle pal_prev;       /* 0x2C HPALETTE selected before it */
    int pal_count;            /* 0x30 entries of pal_handle */
    qv_handle window;         /* 0x34 HWND showing the screen */
    unsigned char reserved56[16];
    signed char window_id;    /* 0x48 the host's window number */
    unsigned char reserved73[5];
    short redraw;             /* 0x4E nonzero: buttons show at once */
    unsigned char reserved80[12];
    int view_x;               /* 0x5C screen x at the window's left edge */
    int view_y;               /* 0x60 screen y at the window's top edge */
    unsigned char reserved100[8];
    int pos_x;                /* 0x6C current drawing position */
    int pos_y;                /* 0x70 */
    unsigned char reserved116[28];
    qv_handle brush;          /* 0x90 HBRUSH, or 0 */
    unsigned char reserved148[12];
    unsigned int fore_color;  /* 0xA0 COLORREF 0x00BBGGRR */
} qv_screen_rec;

/* Compile-time checks of the layout (a negative array size fails). */
#define QV_LAYOUT_CHECK(name, cond) typedef char qv_layout_check_##name[(cond) ? 1 : -1]
QV_LAYOUT_CHECK(word, sizeof(int) == 4 && sizeof(void *) == 4);
QV_LAYOUT_CHECK(width, offsetof(qv_screen_rec, width) == 0x04);
QV_LAYOUT_CHECK(height, offsetof(qv_screen_rec, height) == 0x08);
QV_LAYOUT_CHECK(pal_mode, offsetof(qv_screen_rec, pal_mode) == 0x0C);
QV_LAYOUT_CHECK(mem_dc, offsetof(qv_screen_rec, mem_dc) == 0x10);
QV_LAYOUT_CHECK(bits, offsetof(qv_screen_rec, bits) == 0x14);
QV_LAYOUT_CHECK(pal_table, offsetof(qv_screen_rec, pal_table) == 0x24);
QV_LAYOUT_CHECK(pal_handle, offsetof(qv_screen_rec, pal_handle) == 0x28);
QV_LAYOUT_CHECK(pal_prev, offsetof(qv_screen_rec, pal_prev) == 0x2C);
QV_LAYOUT_CHECK(pal_count, offsetof(qv_screen_rec, pal_count) == 0x30);
QV_LAYOUT_CHECK(window, offsetof(qv_screen_rec, window) == 0x34);
QV_LAYOUT_CHECK(window_id, offsetof(qv_screen_rec, window_id) == 0x48);
QV_LAYOUT_CHECK(redraw, offsetof(qv_screen_rec, redraw) == 0x4E);
QV_LAYOUT_CHECK(view_x, offsetof(qv_screen_rec, view_x) == 0x5C);
QV_LAYOUT_CHECK(view_y, offsetof(qv_screen_rec, view_y) == 0x60);
QV_LAYOUT_CHECK(pos_x, offsetof(qv_screen_rec, pos_x) == 0x6C);
QV_LAYOUT_CHECK(pos_y, offsetof(qv_screen_rec, pos_y) == 0x70);
QV_LAYOUT_CHECK(brush, offsetof(qv_screen_rec, brush) == 0x90);
QV_LAYOUT_CHECK(fore_color, offsetof(qv_screen_rec, fore_color) == 0xA0);
QV_LAYOUT_CHECK(size, sizeof(qv_screen_rec) == 164);

/* The commands, with their ordinals. w1 ... w4 are the four words; the
 * reference (commands.md) says what each word means per command. */
int QV_STDCALL qv_btncfg(int w1, int w2, int w3, int w4);        /*  1 */
int QV_STDCALL qv_btnchk(int w1, int w2, int w3, int w4);        /*  2 */
int QV_STDCALL qv_circle8(int w1, int w2, int w3, int w4);       /*  3 */
int QV_STDCALL qv_clrdgr(int w1, int w2, int w3, int w4);        /*  4 */
int QV_STDCALL qv_cpset8(int w1, int w2, int w3, int w4);        /*  5 */
int QV_STDCALL qv_dialog(int w1, int w2, int w3, int w4);        /*  6 */
int QV_STDCALL qv_dialog_setprm(int w1, int w2, int w3, int w4); /*  7 */
int QV_STDCALL qv_drop8_updat(int w1, int w2, int w3, int w4);   /*  8 */
int QV_STDCALL qv_fill8(int w1, int w2, int w3, int w4);         /*  9 */
int QV_STDCALL qv_gdecode8(int w1, int w2, int w3, int w4);      /* 10 */
int QV_STDCALL qv_gencode8(int w1, int w2, int w3, int w4);      /* 11 */
int QV_STDCALL qv_getpallock(int w1, int w2, int w3, int w4);    /* 12 */
int QV_STDCALL qv_gfree8(int w1, int w2, int w3, int w4);        /* 13 */
int QV_STDCALL qv_gkeep8(int w1, int w2, int w3, int w4);        /* 14 */
int QV_STDCALL qv_gmode8(int w1, int w2, int w3, int w4);        /* 15 */
int QV_STDCALL qv_grot8(int w1, int w2, int w3, int w4);         /* 16 */
int QV_STDCALL qv_grtn8(int w1, int w2, int w3, int w4);         /* 17 */
int QV_STDCALL qv_invbtn(int w1, int w2, int w3, int w4);        /* 18 */
int QV_STDCALL qv_line8(int w1, int w2, int w3, int w4);         /* 19 */
int QV_STDCALL qv_pallock(int w1, int w2, int w3, int w4);       /* 20 */
int QV_STDCALL qv_pdrop8(int w1, int w2, int w3, int w4);        /* 21 */
int QV_STDCALL qv_pget8(int w1, int w2, int w3, int w4);         /* 22 */
int QV_STDCALL qv_pset8(int w1, int w2, int w3, int w4);         /* 23 */
int QV_STDCALL qv_rotset8(int w1, int w2, int w3, int w4);       /* 24 */
int QV_STDCALL qv_seek_resid(int w1, int w2, int w3, int w4);    /* 25 */
int QV_STDCALL qv_show_win(int w1, int w2, int w3, int w4);      /* 26 */
int QV_STDCALL qv_soquare8(int w1, int w2, int w3, int w4);      /* 27 */
int QV_STDCALL qv_tscreen(int w1, int w2, int w3, int w4);       /* 28 */

/* A word that carries an address. */
#define QV_WORD(p) ((int)(size_t)(p))

/* Byte offset of pixel (x, y) in an image of w x h: rows bottom-up, each
 * exactly w bytes, so the top row (y = 0) is the last in memory. */
#define QV_PIXEL_OFFSET(w, h, x, y) ((x) + (w) * ((h) - 1 - (y)))

/* Reported values: a command returns the negation of these. */
#define QV_OK 0
#define QV_PSET8_OFF_SCREEN 1     /* qv_pset8: (x, y) outside, nothing written */
#define QV_PGET8_OFF_SCREEN 512   /* qv_pget8: (x, y) outside */
#define QV_CIRCLE8_REFUSED 3      /* qv_circle8: box narrower than 2, or too large */
#define QV_FILL8_NO_MEMORY 2      /* qv_fill8: no memory and no index to mark with */
#define QV_CPSET8_OFF_SCREEN 1    /* qv_cpset8: (x, y) outside */
#define QV_PDROP8_REFUSED 1       /* qv_pdrop8: percentage 0, (x, y) outside, or no memory */
#define QV_GFREE8_NO_MEMORY 2     /* qv_gfree8 */
#define QV_GFREE8_BAD_RANGE 3     /* qv_gfree8: last below first */
#define QV_GKEEP8_NO_MEMORY 2     /* qv_gkeep8: no memory, or a slot or size it cannot store */
#define QV_GKEEP8_NOT_PALETTE 3   /* qv_gkeep8: pal_mode is zero */
#define QV_GRTN8_EMPTY 1          /* qv_grtn8: the slot holds no image */
#define QV_GRTN8_NOT_PALETTE 3    /* qv_grtn8: pal_mode is zero */
#define QV_GRTN8_COMPRESSED 4     /* qv_grtn8: the slot is compressed */
#define QV_GCODE8_EMPTY 1         /* qv_gencode8, qv_gdecode8: no image, or no memory */
#define QV_GENCODE8_ALREADY 2     /* qv_gencode8: already compressed */
#define QV_GDECODE8_NOT_CODED 2   /* qv_gdecode8: not compressed */
#define QV_GROT8_BAD_ANGLE 3      /* qv_grot8: angle outside 0 ... 1023 */
#define QV_GROT8_COMPRESSED 4     /* qv_grot8: the slot is compressed */
#define QV_BTNCHK_NO_HIT 128      /* qv_btnchk: no button of the active window */
#define QV_DIALOG_CONFIRMED 1     /* qv_dialog: a file name was chosen */
#define QV_DIALOG_CANCELLED 0     /* qv_dialog: cancelled, failed, or unknown mode */

/* The code qv_btnchk reports for button `index` (0 ... 63) of a window whose
 * number is `window_id` (-128 ... 127). */
#define QV_BUTTON_CODE(window_id, index) (1000 * ((window_id) + 1) + (index))

#ifdef __cplusplus
}
#endif

#endif /* 32-bit */
#endif
