/* test_checked.cpp: what the checked DLL writes and refuses, and that the
 * release DLL, given the same calls, writes nothing.
 *
 * The settings are read when a DLL is loaded, so each test loads a copy of
 * the DLL under test (a module of its own, with its own state) after
 * setting QV_PIX8_LOG and QV_PIX8_TRACE, and unloads it to get the
 * profile. */
#include <string.h>

#include <string>

#include "dib_screen.h"
#include "harness.h"

extern "C" int call_stdcall4(void *fn, int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t *status);

namespace {

bool checked_dll() { return strstr(qv_dll_path(), "_checked") != nullptr; }

struct dll_copy {
    HMODULE module;
    char dll[MAX_PATH];
    char log[MAX_PATH];
};

/* load_copy: a fresh copy of the DLL under test, loaded with the log file
 * set (and emptied) and tracing on or off. */
bool load_copy(dll_copy *c, const char *tag, bool trace)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    /* named per process: both DLLs' suites may run at once */
    const unsigned pid = (unsigned)GetCurrentProcessId();
    snprintf(c->dll, sizeof c->dll, "%sqv_copy_%s_%u.dll", dir, tag, pid);
    snprintf(c->log, sizeof c->log, "%sqv_copy_%s_%u.log", dir, tag, pid);
    DeleteFileA(c->log);
    if (!CopyFileA(qv_dll_path(), c->dll, FALSE))
        return false;
    SetEnvironmentVariableA("QV_PIX8_LOG", c->log);
    SetEnvironmentVariableA("QV_PIX8_TRACE", trace ? "1" : nullptr);
    c->module = LoadLibraryA(c->dll);
    SetEnvironmentVariableA("QV_PIX8_LOG", nullptr);
    SetEnvironmentVariableA("QV_PIX8_TRACE", nullptr);
    return c->module != nullptr;
}

/* unload: the copy unloaded and deleted; the log's text ("" when the DLL
 * never made the file). */
std::string unload(dll_copy *c)
{
    FreeLibrary(c->module);
    DeleteFileA(c->dll);
    std::string text;
    HANDLE f = CreateFileA(c->log, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        char buf[4096];
        DWORD got = 0;
        while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0)
            text.append(buf, got);
        CloseHandle(f);
    }
    DeleteFileA(c->log);
    return text;
}

int32_t call(const dll_copy &c, const char *name, int32_t w1, int32_t w2, int32_t w3, int32_t w4)
{
    char decorated[64];
    snprintf(decorated, sizeof decorated, "_%s@16", name);
    void *fn = (void *)GetProcAddress(c.module, decorated);
    if (!fn) {
        win_fail(__FILE__, __LINE__, decorated);
        return 0x7FFFFFFF;
    }
    int32_t status = 0;
    const int32_t r = call_stdcall4(fn, w1, w2, w3, w4, &status);
    if (status != 0)
        win_fail(__FILE__, __LINE__, name);
    return r;
}

void expect_line(const std::string &log, const std::string &line, const char *file, int at)
{
    if (log.find(line + "\r\n") == std::string::npos) {
        std::string m = "no line \"" + line + "\" in the log:\n" + log;
        win_fail(file, at, m.c_str());
    }
}
#define EXPECT_LINE(log, line) expect_line(log, line, __FILE__, __LINE__)

std::string hex(const void *p)
{
    char s[16];
    snprintf(s, sizeof s, "0x%08X", (unsigned)(uintptr_t)p);
    return s;
}

/* Two pages: the first read-write, the second one the host cannot touch. */
uint8_t *two_pages(DWORD second)
{
    uint8_t *p = (uint8_t *)VirtualAlloc(nullptr, 8192, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    DWORD old;
    if (p)
        VirtualProtect(p + 4096, 4096, second, &old);
    return p;
}

} // namespace

/* Calls that are wrong: the checked DLL refuses each with the release DLL's
 * result for a refused call and names the fault; nothing is written. */
WIN_TEST(wrong_calls_are_refused_and_named)
{
    if (!checked_dll()) {
        win_skip("the release DLL trusts the host: most of these calls would fault in it");
        return;
    }
    dib_screen s;
    CHECK(dib_screen_make(&s, 8, 4));
    uint8_t *guarded = two_pages(PAGE_NOACCESS);
    uint8_t *guard_page = two_pages(PAGE_READWRITE | PAGE_GUARD);
    CHECK(guarded && guard_page);
    uint8_t *read_only = guarded + 4096 - 64;
    DWORD old;
    VirtualProtect(guarded, 4096, PAGE_READONLY, &old);

    qv_screen_rec rec_ro = s.rec, rec_short = s.rec, rec_wide = s.rec, rec_mode = s.rec, rec_window = s.rec;
    qv_screen_rec rec_huge = s.rec;
    rec_huge.width = 65536; /* 2^32 + 2^16 pixels: offsets would wrap */
    rec_huge.height = 65537;
    rec_ro.bits = read_only;                 /* readable, not writable */
    rec_short.bits = guarded + 4096 - 16;    /* 16 of 32 bytes, then no access */
    rec_wide.width = 0;
    rec_mode.pal_mode = 2;
    rec_window.window = (qv_handle)0x00BADBAD;
    qv_screen_rec *rec_guard = (qv_screen_rec *)(guard_page + 4096);
    const int32_t scr = as_word(&s.rec);
    static char text[] = "title";

    dll_copy c;
    CHECK(load_copy(&c, "wrong", false));
    CHECK_EQ(call(c, "qv_gmode8", -1, 1, 0, 0), 0);
    CHECK_EQ(call(c, "qv_gkeep8", scr, 3, 4, 2), 0);
    const std::string ro = hex(read_only), ro_rec = hex(&rec_ro), sh_rec = hex(&rec_short);
    const std::string cut = hex(rec_short.bits), end = hex(guarded + 4096);
    struct {
        const char *name;
        int32_t w1, w2, w3, w4;
        int32_t result;
        std::string line;
    } rows[] = {
        /* writing into read-only pixels */
        {"qv_pset8", as_word(&rec_ro), 1, 1, 7, -1,
         "qv_pset8(" + ro_rec + ", 1, 1, 7): the pixel block of 8 x 4 (32 bytes at " + ro + ") is read-only"},
        /* reading pixels that stop half-way */
        {"qv_pget8", as_word(&rec_short), 1, 1, 0, -512,
         "qv_pget8(" + sh_rec + ", 1, 1, 0): the pixel block of 8 x 4 (32 bytes at " + cut + ") ends early: " + end +
             " is not accessible"},
        /* a record in a guard page */
        {"qv_line8", as_word(rec_guard), 1, 1, 7, 0,
         "qv_line8(" + hex(rec_guard) + ", 1, 1, 7): the record (164 bytes at " + hex(rec_guard) + ") is a guard page"},
        /* a record word in the first 64 KiB */
        {"qv_circle8", 0x1234, 9, 9, 1, -3,
         "qv_circle8(0x00001234, 9, 9, 1): the record (164 bytes at 0x00001234) lies in the first 64 KiB, where "
         "nothing is mapped"},
        /* fields that make no sense */
        {"qv_fill8", as_word(&rec_wide), 0, 0, 1, 0, "qv_fill8(" + hex(&rec_wide) + ", 0, 0, 1): width 0 is outside 1 ... 32767"},
        {"qv_pset8", as_word(&rec_huge), 0, 0, 1, -1,
         "qv_pset8(" + hex(&rec_huge) + ", 0, 0, 1): a screen of 65536 x 65537 has 2^31 pixels or more, more than a "
         "32-bit process holds"},
        {"qv_gkeep8", as_word(&rec_mode), 3, 0, 0, -3,
         "qv_gkeep8(" + hex(&rec_mode) + ", 3, 0, 0): pal_mode 2 is neither 0 nor 1"},
        {"qv_invbtn", as_word(&rec_window), 1, 1, 0, 0,
         "qv_invbtn(" + hex(&rec_window) + ", 1, 1, 0): the window handle 0x00BADBAD is not a window"},
        /* a carried palette with nowhere to go */
        {"qv_grtn8", scr, 3, 0, 0, -3,
         "qv_grtn8(" + hex(&s.rec) + ", 3, 0, 0x00000000): palette carry is on and the palette buffer is null"},
        /* texts and buffers the host cannot hand over */
        {"qv_dialog_setprm", 1, as_word(guarded + 4096), 0, 0, 0,
         "qv_dialog_setprm(1, " + end + ", 0, 0): the text at " + end + " is not accessible"},
        {"qv_dialog", 0, 0, 0, as_word(read_only), 0,
         "qv_dialog(0, 0, 0, " + ro + "): the path buffer (260 bytes at " + ro + ") is read-only"},
    };
    uint8_t before[32];
    memcpy(before, s.bits, sizeof before);
    for (const auto &r : rows)
        CHECK_EQ(call(c, r.name, r.w1, r.w2, r.w3, r.w4), r.result);
    CHECK(memcmp(before, s.bits, sizeof before) == 0);
    CHECK_EQ(call(c, "qv_dialog_setprm", 1, as_word(text), 0, 0), 0); /* a good text passes */
    const std::string log = unload(&c);
    for (const auto &r : rows)
        EXPECT_LINE(log, r.line);
    CHECK(log.find("qv_dialog_setprm(1, " + hex(text)) == std::string::npos);
    CHECK(log.find("qv_gkeep8(" + hex(&s.rec)) == std::string::npos);
    VirtualFree(guarded, 0, MEM_RELEASE);
    VirtualFree(guard_page, 0, MEM_RELEASE);
    dib_screen_free(&s);
}

/* Suspicious words are reported and the call runs with the release result;
 * the trace has every call and the profile comes at unload. The release DLL
 * gives the same results and writes no file at all. */
WIN_TEST(suspicious_words_run_and_the_trace_and_profile_follow)
{
    dib_screen s;
    CHECK(dib_screen_make(&s, 8, 4));
    const int32_t scr = as_word(&s.rec);
    const std::string r = hex(&s.rec);
    dll_copy c;
    CHECK(load_copy(&c, "trace", true));
    CHECK_EQ(call(c, "qv_pset8", scr, 1, 1, 300), 0);
    CHECK_EQ(dib_at(&s, 1, 1), 300 & 255);
    CHECK_EQ(call(c, "qv_grot8", scr, 2000, 0, 0), -3);
    CHECK_EQ(call(c, "qv_grot8", scr, 10, 0, 0), 0);
    CHECK_EQ(call(c, "qv_gkeep8", scr, 300, 2, 2), -2);
    s.rec.pos_x = 8;
    CHECK_EQ(call(c, "qv_gkeep8", scr, 5, 2, 2), 0);
    s.rec.pos_x = 0;
    CHECK_EQ(call(c, "qv_pset8", scr, 2, 1, 9), 0);
    CHECK_EQ(call(c, "qv_pget8", scr, 2, 1, 0), -9);
    if (checked_dll())
        CHECK_EQ(call(c, "qv_pget8", 0, 2, 1, 0), -512);
    const std::string log = unload(&c);
    if (!checked_dll()) {
        CHECK_EQ(log.size(), 0u);
        dib_screen_free(&s);
        return;
    }
    const char *runs = " (the call runs)";
    EXPECT_LINE(log, "qv_pset8(" + r + ", 1, 1, 300): colour 300 is above 255; only its low 8 bits are used" + runs);
    EXPECT_LINE(log, "qv_grot8(" + r + ", 2000, 0, 0): angle 2000 is outside 0 ... 1023" + runs);
    EXPECT_LINE(log, "qv_grot8(" + r + ", 10, 0, 0): no rotation has been set up by qv_rotset8" + runs);
    EXPECT_LINE(log, "qv_gkeep8(" + r + ", 300, 2, 2): slot number 300 is outside 0 ... 255" + runs);
    EXPECT_LINE(log, "qv_gkeep8(" + r + ", 5, 2, 2): the kept rectangle of 2 x 2 at (8, 0) covers no pixel of the screen" +
                         runs);
    /* the trace: words and result of every call, refused ones marked */
    EXPECT_LINE(log, "qv_pset8(" + r + ", 2, 1, 9) = 0");
    EXPECT_LINE(log, "qv_pget8(" + r + ", 2, 1, 0) = -9");
    EXPECT_LINE(log, "qv_gkeep8(" + r + ", 300, 2, 2) = -2");
    EXPECT_LINE(log, "qv_pget8(0x00000000, 2, 1, 0): the record pointer is null");
    EXPECT_LINE(log, "qv_pget8(0x00000000, 2, 1, 0) = -512 (refused)");
    /* the profile, one line per command called, after every call */
    const size_t profile = log.find("qv_pix8 profile: qv_");
    CHECK(profile != std::string::npos && profile > log.find("qv_pget8(0x00000000, 2, 1, 0) = -512"));
    const char *counts[] = {"qv_gkeep8: 2 calls, 0 refused, ", "qv_grot8: 2 calls, 0 refused, ",
                            "qv_pget8: 2 calls, 1 refused, ", "qv_pset8: 2 calls, 0 refused, "};
    for (const char *n : counts)
        CHECK(log.find(std::string("qv_pix8 profile: ") + n) != std::string::npos);
    CHECK(log.find("qv_pix8 profile: qv_line8") == std::string::npos);
    dib_screen_free(&s);
}

/* Without QV_PIX8_TRACE a correct call leaves no line. */
WIN_TEST(correct_calls_leave_the_log_empty)
{
    dib_screen s;
    CHECK(dib_screen_make(&s, 8, 4));
    const int32_t scr = as_word(&s.rec);
    dll_copy c;
    CHECK(load_copy(&c, "quiet", false));
    CHECK_EQ(call(c, "qv_line8", scr, 7, 3, 5), 0);
    CHECK_EQ(call(c, "qv_pget8", scr, 0, 0, 0), -5); /* the line starts at the current position */
    CHECK_EQ(call(c, "qv_gkeep8", scr, 0, 4, 2), 0);
    CHECK_EQ(call(c, "qv_rotset8", 0, 1, 1, 0), 0);
    CHECK_EQ(call(c, "qv_grot8", scr, 0, 0, 0), 0);
    CHECK(unload(&c).empty());
    dib_screen_free(&s);
}

/* The release DLL links none of the checking layer's calls; the checked
 * DLL imports them all. */
WIN_TEST(only_the_checked_dll_imports_the_checking_calls)
{
    static const char *calls[] = {"IsWindow", "OutputDebugStringA", "CreateFileA", "WriteFile",
                                  "GetEnvironmentVariableA", "QueryPerformanceCounter"};
    const BYTE *base = (const BYTE *)qv_dll();
    const IMAGE_NT_HEADERS32 *nt = (const IMAGE_NT_HEADERS32 *)(base + ((const IMAGE_DOS_HEADER *)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &d = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::string names;
    for (const IMAGE_IMPORT_DESCRIPTOR *imp = (const IMAGE_IMPORT_DESCRIPTOR *)(base + d.VirtualAddress);
         d.VirtualAddress && imp->Name; imp++)
        for (const DWORD *t = (const DWORD *)(base + imp->OriginalFirstThunk); *t; t++)
            if (!(*t & IMAGE_ORDINAL_FLAG32))
                names += std::string(" ") + (const char *)(base + *t + 2) + " ";
    CHECK(!names.empty());
    for (const char *n : calls) {
        const bool imported = names.find(std::string(" ") + n + " ") != std::string::npos;
        if (imported != checked_dll())
            win_fail(__FILE__, __LINE__, n);
    }
}
