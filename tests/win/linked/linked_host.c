/* linked_host.c: a host in plain C that links the DLL at load time through
 * its import library and the public header, and reads its version resource. */
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "qv_pix8.h"
#include "version.h"

/* Runs two cases against a DLL the loader has already bound: pixel writes and reads through a
   hand-made record, then the version resource of the loaded file. Each case adds its broken
   expectations to one counter, which main clears beforehand and reads afterwards to decide the
   result and the exit code. */
static int failures;

/* Counts the failure and carries on, so code that depends on the condition needs its own guard. */
#define EXPECT(cond)                                              \
    do {                                                          \
        if (!(cond)) {                                            \
            printf("    %s:%d: %s\n", __FILE__, __LINE__, #cond); \
            failures++;                                           \
        }                                                         \
    } while (0)

static void check_pixels(void)
{
    static unsigned char bits[8 * 4];
    static unsigned char table[1024];
    qv_screen_rec rec;
    memset(&rec, 0, sizeof rec);
    rec.width = 8;
    rec.height = 4;
    rec.pal_mode = 1;
    rec.bits = bits;
    rec.pal_table = table;
    EXPECT(qv_pset8(QV_WORD(&rec), 7, 0, 200) == QV_OK);
    /* Rows are stored bottom-up: y 0 is the last of the 4 rows, so the pixel at x 7 lies at byte
       31. */
    EXPECT(bits[3 * 8 + 7] == 200);
    /* A colour comes back negated, 200 as -200. */
    EXPECT(qv_pget8(QV_WORD(&rec), 7, 0, 0) == -200);
    /* With width 8 the last valid x is 7, so 8 is the first column outside. */
    EXPECT(qv_pset8(QV_WORD(&rec), 8, 0, 1) == -QV_PSET8_OFF_SCREEN);
    EXPECT(qv_pget8(QV_WORD(&rec), 0, -1, 0) == -QV_PGET8_OFF_SCREEN);
}

static void check_version(void)
{
    char path[MAX_PATH];
    DWORD handle = 0, size;
    /* This looks up the module already loaded and takes no reference, so there is nothing to free. */
    HMODULE dll = GetModuleHandleA("qv_pix8.dll");
    EXPECT(dll != NULL);
    if (!dll || !GetModuleFileNameA(dll, path, sizeof path))
        return;
    size = GetFileVersionInfoSizeA(path, &handle);
    EXPECT(size > 0);
    if (size > 0) {
        static char info[8192];
        VS_FIXEDFILEINFO *fixed = NULL;
        UINT len = 0;
        char *text = NULL;
        /* The size test comes first, so a resource larger than the buffer is never read into it.
           The pointers queried below point into this buffer. */
        EXPECT(size <= sizeof info && GetFileVersionInfoA(path, 0, size, info));
        EXPECT(VerQueryValueA(info, "\\", (void **)&fixed, &len) && fixed);
        if (fixed) {
            /* Each 32-bit half packs two 16-bit numbers: version 1.2.3 would have 0x00010002 in
               the MS half and 3 in the high word of the LS half. */
            EXPECT(HIWORD(fixed->dwFileVersionMS) == QV_VERSION_MAJOR);
            EXPECT(LOWORD(fixed->dwFileVersionMS) == QV_VERSION_MINOR);
            EXPECT(HIWORD(fixed->dwFileVersionLS) == QV_VERSION_PATCH);
            EXPECT(fixed->dwProductVersionMS == fixed->dwFileVersionMS);
        }
        /* 040904B0 is the string table for US English in Unicode. The checks on the query and on
           text come before strcmp, which must not get a null pointer. */
        EXPECT(VerQueryValueA(info, "\\StringFileInfo\\040904B0\\FileVersion", (void **)&text, &len) && text &&
               strcmp(text, QV_VERSION_TEXT) == 0);
        EXPECT(VerQueryValueA(info, "\\StringFileInfo\\040904B0\\OriginalFilename", (void **)&text, &len) && text &&
               strcmp(text, "qv_pix8.dll") == 0);
        EXPECT(VerQueryValueA(info, "\\StringFileInfo\\040904B0\\LegalCopyright", (void **)&text, &len) && text &&
               strlen(text) > 0);
        EXPECT(VerQueryValueA(info, "\\StringFileInfo\\040904B0\\FileDescription", (void **)&text, &len) && text &&
               strlen(text) > 0);
    }
}

int main(void)
{
    static const struct {
        const char *name;
        void (*fn)(void);
    } cases[] = {{"pixels_through_the_import_library", check_pixels}, {"version_resource", check_version}};
    int passed = 0, failed = 0;
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        failures = 0;
        cases[i].fn();
        printf("%s linked.%s\n", failures ? "FAIL" : "ok  ", cases[i].name);
        if (failures)
            failed++;
        else
            passed++;
    }
    printf("linked: %d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
