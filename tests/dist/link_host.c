/* link_host.c: a host built from the unpacked package alone, once against
 * the MSVC-style qv_pix8.lib (clang and lld-link, no C runtime) and once
 * against the mingw libqv_pix8.dll.a. It calls every command through its
 * import and checks a result that only the right command gives, so an
 * import bound to a wrong or missing name fails here rather than in a
 * host author's program. It uses KERNEL32 only, declared here, so the same
 * file builds without a Windows SDK. */
#include "qv_pix8.h"

#define HOST_IMPORT __declspec(dllimport)
HOST_IMPORT void *__stdcall GetStdHandle(unsigned long which);
HOST_IMPORT int __stdcall WriteFile(void *file, const void *data, unsigned long size, unsigned long *written,
                                    void *overlapped);
HOST_IMPORT void __stdcall ExitProcess(unsigned int code);

#define STD_OUTPUT (-11)

static int calls, failures;

static void say(const char *text)
{
    unsigned long len = 0, written = 0;
    while (text[len])
        len++;
    WriteFile(GetStdHandle((unsigned long)STD_OUTPUT), text, len, &written, 0);
}

static void say_int(int v)
{
    char digits[16];
    char *p = digits + sizeof digits;
    unsigned int u = v < 0 ? 0u - (unsigned int)v : (unsigned int)v;
    *--p = 0;
    do {
        *--p = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0)
        *--p = '-';
    say(p);
}

static void expect(int line, const char *call, int got, int want)
{
    calls++;
    if (got == want)
        return;
    failures++;
    say("FAIL line ");
    say_int(line);
    say(": ");
    say(call);
    say(" returned ");
    say_int(got);
    say(", expected ");
    say_int(want);
    say("\n");
}

#define EXPECT(want, call) expect(__LINE__, #call, (call), (want))

static unsigned char bits[16 * 16];
static unsigned char table[256 * 4];
static unsigned char saved_palette[768];
static qv_screen_rec rec;

static int run(void)
{
    int i, corner;
    const int screen = QV_WORD(&rec);
    for (i = 0; i < 256; i++)
        table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = (unsigned char)i;
    rec.width = 16;
    rec.height = 16;
    rec.pal_mode = 1;
    rec.bits = bits;
    rec.pal_table = table;
    rec.window_id = 2;

    /* pixels, lines and shapes */
    EXPECT(0, qv_pset8(screen, 3, 4, 200));
    EXPECT(-200, qv_pget8(screen, 3, 4, 0));
    EXPECT(-QV_PSET8_OFF_SCREEN, qv_pset8(screen, 16, 0, 1));
    EXPECT(-QV_PGET8_OFF_SCREEN, qv_pget8(screen, -1, 0, 0));
    EXPECT(0, qv_line8(screen, 15, 0, 9));
    EXPECT(-9, qv_pget8(screen, 14, 0, 0)); /* the end point is left out */
    EXPECT(0, qv_soquare8(screen, 5, 5, 11));
    EXPECT(-11, qv_pget8(screen, 5, 5, 0));
    EXPECT(-QV_CIRCLE8_REFUSED, qv_circle8(screen, 1, 8, 3));
    EXPECT(0, qv_circle8(screen, 8, 8, 12));
    EXPECT(0, qv_fill8(screen, 10, 10, 33));
    EXPECT(-33, qv_pget8(screen, 14, 12, 0));

    /* palette searches, locks, colour steps and the blur */
    EXPECT(-77, qv_seek_resid(screen, 77, 77, 78));
    EXPECT(0, qv_pallock(77, 0x1FE, 0, 0));
    EXPECT(2, qv_getpallock(77, 0, 0, 0));
    EXPECT(-78, qv_seek_resid(screen, 77, 77, 78));
    EXPECT(0, qv_pallock(77, 0, 0, 0));
    EXPECT(0, qv_clrdgr(50, 0, 0, 0));
    EXPECT(-QV_CPSET8_OFF_SCREEN, qv_cpset8(screen, 16, 16, 0));
    EXPECT(0, qv_cpset8(screen, 10, 10, 0));
    EXPECT(-QV_PDROP8_REFUSED, qv_pdrop8(screen, 1, 1, 0));
    EXPECT(0, qv_pdrop8(screen, 10, 10, 50));
    EXPECT(0, qv_drop8_updat(screen, 0, 0, 0));

    /* slots: keep, pack and unpack, draw back straight and turned, empty */
    corner = qv_pget8(screen, 0, 0, 0);
    EXPECT(0, qv_gmode8(256, 2, 0, 0));
    EXPECT(0, qv_gkeep8(screen, 5, 4, 4));
    EXPECT(0, qv_gencode8(5, 0, 0, 0));
    EXPECT(-QV_GENCODE8_ALREADY, qv_gencode8(5, 0, 0, 0));
    EXPECT(-QV_GRTN8_COMPRESSED, qv_grtn8(screen, 5, 0, QV_WORD(saved_palette)));
    EXPECT(0, qv_gdecode8(5, 0, 0, 0));
    EXPECT(-QV_GDECODE8_NOT_CODED, qv_gdecode8(5, 0, 0, 0));
    rec.pos_x = rec.pos_y = 12;
    EXPECT(0, qv_grtn8(screen, 5, 0, QV_WORD(saved_palette)));
    EXPECT(corner, qv_pget8(screen, 12, 12, 0));
    EXPECT(0, qv_rotset8(5, 2, 2, 0));
    EXPECT(-QV_GROT8_BAD_ANGLE, qv_grot8(screen, 1024, 0, 0));
    EXPECT(0, qv_grot8(screen, 0, 0, 0));
    EXPECT(-QV_GFREE8_BAD_RANGE, qv_gfree8(6, 5, 0, 0));
    EXPECT(0, qv_gfree8(5, 5, 0, 0));
    EXPECT(-QV_GRTN8_EMPTY, qv_grtn8(screen, 5, 0, QV_WORD(saved_palette)));

    /* buttons: the record names no window, and neither does the active
     * window of a console program, so the button is hit */
    EXPECT(0, qv_btncfg(1, 4, 4, 0));
    EXPECT(0, qv_btncfg(0, 7, 0, 0));
    EXPECT(0, qv_invbtn(screen, 1, 1, 0));
    EXPECT(-QV_BUTTON_CODE(2, 7), qv_btnchk(0, 2, 2, 0));
    EXPECT(-QV_BTNCHK_NO_HIT, qv_btnchk(0, 1, 1, 0));

    /* window services, with modes that leave every window alone */
    EXPECT(0, qv_tscreen(screen, 99, 0, 0));
    EXPECT(0, qv_show_win(screen, 99, 0, 0));
    EXPECT(0, qv_dialog_setprm(1, QV_WORD("title"), 0, 0));
    EXPECT(QV_DIALOG_CANCELLED, qv_dialog(0, 9, 0, QV_WORD(saved_palette)));

    say_int(calls);
    say(" calls, ");
    say_int(failures);
    say(" failed\n");
    return failures ? 1 : 0;
}

#ifdef _MSC_VER
/* No C runtime: the compiler may still emit calls to memset. */
void *memset(void *dst, int c, size_t n)
{
    unsigned char *p = (unsigned char *)dst;
    while (n--)
        *p++ = (unsigned char)c;
    return dst;
}

void host_entry(void) { ExitProcess((unsigned int)run()); }
#else
int main(void) { return run(); }
#endif
