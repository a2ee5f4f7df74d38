/* test_checked.cpp: what the checked DLL writes and refuses, and that the
 * release DLL, given the same calls, writes nothing.
 *
 * The settings are read when a DLL is loaded, so each test loads a copy of
 * the DLL under test (a module of its own, with its own state) after
 * setting QV_PIX8_LOG and QV_PIX8_TRACE, and unloads it to get the
 * profile. */
#include <string.h>

#include <string>

#include "../../src/exports/command_table.h"
#include "dib_screen.h"
#include "export_list.h"
#include "harness.h"

extern "C" int call_stdcall4(void *fn, int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t *status);

namespace {

bool checked_dll() { return strstr(qv_dll_path(), "_checked") != nullptr; }

struct dll_copy {
    HMODULE module;
    char dll[MAX_PATH];
    char log[MAX_PATH];
};

/* load_copy: a fresh copy of the DLL under test (or of the DLL at from),
 * loaded with the log file set (and emptied) and tracing on or off. */
bool load_copy(dll_copy *c, const char *tag, bool trace, const char *from = nullptr)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    /* named per process: both DLLs' suites may run at once */
    const unsigned pid = (unsigned)GetCurrentProcessId();
    snprintf(c->dll, sizeof c->dll, "%sqv_copy_%s_%u.dll", dir, tag, pid);
    snprintf(c->log, sizeof c->log, "%sqv_copy_%s_%u.log", dir, tag, pid);
    DeleteFileA(c->log);
    if (!CopyFileA(from ? from : qv_dll_path(), c->dll, FALSE))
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
    /* A line ends in the caller's address, which the test cannot know. */
    const bool first = log.compare(0, line.size() + 2, line + " (") == 0;
    if (!first && log.find("\n" + line + " (") == std::string::npos) {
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

    qv_screen_rec rec_ro = s.rec, rec_short = s.rec, rec_colours = s.rec, rec_huge = s.rec;
    rec_huge.width = 65536; /* 2^32 + 2^16 pixels: offsets would wrap */
    rec_huge.height = 65537;
    rec_ro.bits = read_only;                 /* readable, not writable */
    rec_short.bits = guarded + 4096 - 16;    /* 16 of 32 bytes, then no access */
    rec_colours.pal_table = guarded + 4096 - 512; /* half a colour table */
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
         "#4 refused: qv_pset8(" + ro_rec + ", 1, 1, 7): the pixel block of 8 x 4 (32 bytes at " + ro + ") is read-only"},
        /* reading pixels that stop half-way */
        {"qv_pget8", as_word(&rec_short), 1, 1, 0, -512,
         "#4 refused: qv_pget8(" + sh_rec + ", 1, 1, 0): the pixel block of 8 x 4 (32 bytes at " + cut + ") ends early: " + end +
             " is not accessible"},
        /* a record in a guard page */
        {"qv_line8", as_word(rec_guard), 1, 1, 7, 0,
         "#2 refused: qv_line8(" + hex(rec_guard) + ", 1, 1, 7): the record (164 bytes at " + hex(rec_guard) + ") is a guard page"},
        /* a record word in the first 64 KiB */
        {"qv_circle8", 0x1234, 9, 9, 1, -3,
         "#2 refused: qv_circle8(0x00001234, 9, 9, 1): the record (164 bytes at 0x00001234) lies in the first 64 KiB, where "
         "nothing is mapped"},
        /* a record whose sides no process could hold */
        {"qv_pset8", as_word(&rec_huge), 0, 0, 1, -1,
         "#13 refused: qv_pset8(" + hex(&rec_huge) + ", 0, 0, 1): a screen of 65536 x 65537 has 2^31 pixels or more, "
         "more than a 32-bit process holds"},
        /* a colour table that stops half-way, read by the colour step */
        {"qv_cpset8", as_word(&rec_colours), 1, 1, 7, -1,
         "#6 refused: qv_cpset8(" + hex(&rec_colours) + ", 1, 1, 7): the colour table (1024 bytes at " + hex(rec_colours.pal_table) +
             ") ends early: " + end + " is not accessible"},
        /* a carried palette with nowhere to go */
        {"qv_grtn8", scr, 3, 0, 0, -3,
         "#7 refused: qv_grtn8(" + hex(&s.rec) + ", 3, 0, 0x00000000): palette carry is on and the palette buffer is null"},
        /* texts and buffers the host cannot hand over */
        {"qv_dialog_setprm", 1, as_word(guarded + 4096), 0, 0, 0,
         "#12 refused: qv_dialog_setprm(1, " + end + ", 0, 0): the text at " + end + " is not accessible"},
        {"qv_dialog", 0, 0, 0, as_word(read_only), 0,
         "#10 refused: qv_dialog(0, 0, 0, " + ro + "): the path buffer (260 bytes at " + ro + ") is read-only"},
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
    /* fields a host rarely means, each legal: an empty screen with no
     * pixels, a pal_mode other than 1 (a palette screen all the same), a
     * handle that names no window (passed on to the system) */
    qv_screen_rec rec_empty = s.rec, rec_mode = s.rec, rec_window = s.rec;
    rec_empty.width = 0;
    rec_empty.bits = nullptr;
    rec_mode.pal_mode = 2;
    rec_window.window = (qv_handle)0x00BADBAD;
    dll_copy c;
    CHECK(load_copy(&c, "trace", true));
    CHECK_EQ(call(c, "qv_fill8", as_word(&rec_empty), 0, 0, 1), 0);
    CHECK_EQ(call(c, "qv_gkeep8", as_word(&rec_mode), 3, 0, 0), 0);
    CHECK_EQ(call(c, "qv_grtn8", as_word(&rec_mode), 3, 0, 0), 0);
    CHECK_EQ(call(c, "qv_invbtn", as_word(&rec_window), 1, 1, 0), 0);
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
    CHECK(log.find("qv_fill8(" + hex(&rec_empty) + ", 0, 0, 1):") == std::string::npos);
    EXPECT_LINE(log, "qv_fill8(" + hex(&rec_empty) + ", 0, 0, 1) = 0");
    EXPECT_LINE(log, "#109 warning: qv_gkeep8(" + hex(&rec_mode) + ", 3, 0, 0): pal_mode 2 is neither 0 nor 1; it counts as a "
                     "palette screen");
    EXPECT_LINE(log, "qv_grtn8(" + hex(&rec_mode) + ", 3, 0, 0x00000000) = 0");
    EXPECT_LINE(log, "#110 warning: qv_invbtn(" + hex(&rec_window) + ", 1, 1, 0): the window handle 0x00BADBAD is not a window");
    EXPECT_LINE(log, "#102 warning: qv_pset8(" + r + ", 1, 1, 300): colour 300 is above 255; only its low 8 bits are used");
    EXPECT_LINE(log, "#105 warning: qv_grot8(" + r + ", 2000, 0, 0): angle 2000 is outside 0 ... 1023");
    EXPECT_LINE(log, "#107 warning: qv_grot8(" + r + ", 10, 0, 0): no rotation has been set up by qv_rotset8");
    EXPECT_LINE(log, "#101 warning: qv_gkeep8(" + r + ", 300, 2, 2): slot number 300 is outside 0 ... 255");
    EXPECT_LINE(log, "#106 warning: qv_gkeep8(" + r + ", 5, 2, 2): the kept rectangle of 2 x 2 at (8, 0) covers no pixel of the "
                     "screen");
    /* the trace: words and result of every call, refused ones marked */
    EXPECT_LINE(log, "qv_pset8(" + r + ", 2, 1, 9) = 0");
    EXPECT_LINE(log, "qv_pget8(" + r + ", 2, 1, 0) = -9");
    EXPECT_LINE(log, "qv_gkeep8(" + r + ", 300, 2, 2) = -2");
    EXPECT_LINE(log, "#1 refused: qv_pget8(0x00000000, 2, 1, 0): the record pointer is null");
    EXPECT_LINE(log, "qv_pget8(0x00000000, 2, 1, 0) = -512");
    CHECK(log.find("qv_pget8(0x00000000, 2, 1, 0) = -512 (refused; called from 0x") != std::string::npos);
    /* the profile, one line per command called, after every call */
    const size_t profile = log.find("qv_pix8 profile: qv_");
    CHECK(profile != std::string::npos && profile > log.find("qv_pget8(0x00000000, 2, 1, 0) = -512"));
    const char *counts[] = {"qv_gkeep8: 3 calls, 0 refused, ", "qv_grot8: 2 calls, 0 refused, ",
                            "qv_pget8: 2 calls, 1 refused, ", "qv_pset8: 2 calls, 0 refused, "};
    for (const char *n : counts)
        CHECK(log.find(std::string("qv_pix8 profile: ") + n) != std::string::npos);
    CHECK(log.find("qv_pix8 profile: qv_line8") == std::string::npos);
    dib_screen_free(&s);
}

namespace {
int breaks_seen;

/* A debugger's part for the test: counts the breakpoint and steps over it. */
LONG CALLBACK count_break(EXCEPTION_POINTERS *e)
{
    if (e->ExceptionRecord->ExceptionCode != EXCEPTION_BREAKPOINT)
        return EXCEPTION_CONTINUE_SEARCH;
    breaks_seen++;
    if (e->ContextRecord->Eip == (DWORD)(uintptr_t)e->ExceptionRecord->ExceptionAddress)
        e->ContextRecord->Eip++; /* past the one-byte int3 */
    return EXCEPTION_CONTINUE_EXECUTION;
}
} // namespace

/* QV_PIX8_LOG=stderr writes to the process's standard error, a muted kind
 * leaves no line, and QV_PIX8_BREAK=1 breaks into the debugger at a
 * refused call whose line is written, and only there. */
WIN_TEST(stderr_takes_the_lines_and_a_refusal_breaks)
{
    if (!checked_dll()) {
        win_skip("the release DLL writes nothing and never breaks");
        return;
    }
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    snprintf(path, sizeof path, "%sqv_stderr_%u.txt", dir, (unsigned)GetCurrentProcessId());
    HANDLE f = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    CHECK(f != INVALID_HANDLE_VALUE);
    const HANDLE old_err = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, f);
    dll_copy c;
    snprintf(c.dll, sizeof c.dll, "%sqv_copy_stderr_%u.dll", dir, (unsigned)GetCurrentProcessId());
    CHECK(CopyFileA(qv_dll_path(), c.dll, FALSE));
    SetEnvironmentVariableA("QV_PIX8_LOG", "stderr");
    SetEnvironmentVariableA("QV_PIX8_MUTE", "102");
    SetEnvironmentVariableA("QV_PIX8_BREAK", "1");
    c.module = LoadLibraryA(c.dll);
    SetEnvironmentVariableA("QV_PIX8_LOG", nullptr);
    SetEnvironmentVariableA("QV_PIX8_MUTE", nullptr);
    SetEnvironmentVariableA("QV_PIX8_BREAK", nullptr);
    CHECK(c.module != nullptr);
    dib_screen s;
    CHECK(dib_screen_make(&s, 8, 4));
    void *handler = AddVectoredExceptionHandler(1, count_break);
    breaks_seen = 0;
    CHECK_EQ(call(c, "qv_pset8", as_word(&s.rec), 1, 1, 300), 0); /* #102, muted: runs, no line */
    CHECK_EQ(breaks_seen, 0);
    CHECK_EQ(call(c, "qv_pget8", 0, 1, 1, 0), -512); /* #1: a line and a break */
    CHECK_EQ(breaks_seen, 1);
    CHECK_EQ(call(c, "qv_pset8", as_word(&s.rec), 1, 1, 7), 0);
    CHECK_EQ(breaks_seen, 1);
    RemoveVectoredExceptionHandler(handler);
    FreeLibrary(c.module);
    DeleteFileA(c.dll);
    SetStdHandle(STD_ERROR_HANDLE, old_err);
    std::string text;
    SetFilePointer(f, 0, nullptr, FILE_BEGIN);
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0)
        text.append(buf, got);
    CloseHandle(f);
    DeleteFileA(path);
    EXPECT_LINE(text, "#1 refused: qv_pget8(0x00000000, 1, 1, 0): the record pointer is null");
    CHECK(text.find("#102") == std::string::npos);
    CHECK(text.find("\r\n") == text.size() - 2); /* that one line alone */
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

namespace {

/* sibling: the DLL of the given name in the folder of the DLL under test;
 * both builds sit side by side in the build and in the package. */
std::string sibling(const char *name)
{
    std::string p = qv_dll_path();
    const size_t cut = p.find_last_of("/\\");
    return (cut == std::string::npos ? std::string() : p.substr(0, cut + 1)) + name;
}

uint32_t lcg = 2024;
uint32_t next() { return lcg = lcg * 1664525u + 1013904223u; }

/* word: a word from the edges of the screen and of the 32-bit range, small
 * numbers, or any value at all. */
int32_t word(const qv_screen_rec &r)
{
    static const int32_t edges[] = {0, 1, -1, 2, 255, 256, 1023, 1024, 32767, 32768, 40000, INT32_MIN, INT32_MAX,
                                    -32768, 65536, 3, 63, 64};
    switch (next() >> 29) {
    case 0:
    case 1: return edges[(next() >> 8) % (sizeof edges / sizeof edges[0])];
    case 2:
    case 3: return (int32_t)((next() >> 8) % (uint32_t)((r.width > 0 && r.width < 100 ? r.width : 20) + 8)) - 4;
    case 4: return (int32_t)next();
    default: return (int32_t)((next() >> 8) % 80) - 16;
    }
}

/* One layer's side of the comparison: a copy of one DLL and its own
 * screens, each made the same way. */
enum { diff_screens = 4 };
struct diff_side {
    dll_copy dll;
    dib_screen s[diff_screens];
    uint8_t pal_out[768];
};

const struct {
    int w, h;
} diff_shapes[diff_screens] = {{8, 4}, {13, 7}, {40000, 1}, {1, 33000}};

bool takes_screen(const char *name)
{
#define QV_COMMAND_ROW(ordinal, cmd, stem, group, p1, p2, p3, p4, refused) \
    if (!strcmp(#cmd, name))                                              \
        return p1 == ptr_screen_read || p1 == ptr_screen_write;
#include "qv_commands.inc"
#undef QV_COMMAND_ROW
    return false;
}

/* reshape: the host describes the same pixels otherwise, as in the native
 * driver: turned, with a side of 0 or below, fewer rows, no pixel pointer
 * or colour table, a pal_mode or window handle of any value, or as made. */
void reshape(qv_screen_rec &r, const dib_screen &home)
{
    switch ((next() >> 8) % 10) {
    case 0:
        r.width = home.rec.width;
        r.height = home.rec.height;
        r.bits = home.rec.bits;
        r.pal_table = home.rec.pal_table;
        break;
    case 1: {
        const int32_t t = r.width;
        r.width = r.height;
        r.height = t;
        break;
    }
    case 2: r.width = 0; break;
    case 3: r.height = -r.height; break;
    case 4: r.height /= 2; break;
    case 5: r.bits = nullptr; break;
    case 6: r.pal_table = nullptr; break;
    case 7: r.pal_mode = (int32_t)next() >> (next() % 32); break;
    case 8: r.window = (qv_handle)((next() & 1) ? 0x00BADBAD : 0); break;
    default: r.pal_mode = 1; break;
    }
}

/* same: both sides' screens hold the same pixels and colours, and the
 * record fields the library writes agree (handles by being made or not). */
bool same(diff_side &a, diff_side &b, std::string &why)
{
    for (int i = 0; i < diff_screens; i++) {
        const size_t n = (size_t)diff_shapes[i].w * diff_shapes[i].h;
        if (memcmp(a.s[i].bits, b.s[i].bits, n) != 0 || memcmp(a.s[i].table, b.s[i].table, sizeof a.s[i].table) != 0) {
            why = "the pixels or colours of screen " + std::to_string(i);
            return false;
        }
        const qv_screen_rec &x = a.s[i].rec, &y = b.s[i].rec;
        if (x.pal_count != y.pal_count || !x.pal_handle != !y.pal_handle || !x.brush != !y.brush) {
            why = "the palette or brush fields of screen " + std::to_string(i);
            return false;
        }
    }
    if (memcmp(a.pal_out, b.pal_out, sizeof a.pal_out) != 0) {
        why = "the palette buffer";
        return false;
    }
    return true;
}

} // namespace

/* The release and checked DLLs, each a fresh copy with screens of its own,
 * take the same few thousand seeded calls, with words from the whole range
 * of each field and records of every shape; after every call they agree on
 * the result, every pixel and colour and the fields the library writes, and
 * at the end on what their slots draw, their locks and their buttons. The
 * calls are ones the release DLL runs soundly (no record claims more pixels
 * than it has), and dialogs, which wait for a user, are left out. */
WIN_TEST(both_dlls_agree_on_seeded_calls)
{
    const std::string release = sibling("qv_pix8.dll"), checked = sibling("qv_pix8_checked.dll");
    diff_side side[2];
    CHECK(load_copy(&side[0].dll, "diff_release", false, release.c_str()));
    CHECK(load_copy(&side[1].dll, "diff_checked", false, checked.c_str()));
    if (!side[0].dll.module || !side[1].dll.module)
        return;
    for (diff_side &d : side) {
        lcg = 77;
        for (int i = 0; i < diff_screens; i++) {
            CHECK(dib_screen_make(&d.s[i], diff_shapes[i].w, diff_shapes[i].h));
            const size_t n = (size_t)diff_shapes[i].w * diff_shapes[i].h;
            for (size_t k = 0; k < n; k++)
                d.s[i].bits[k] = (uint8_t)(next() >> 28);
            d.s[i].rec.window = 0;
        }
        memset(d.pal_out, 0x11, sizeof d.pal_out);
    }
    static const char *texts[] = {"C:\\", "Pick one", "Pictures|*.bmp|All|*.*|", ""};
    lcg = 12345;
    const int calls = 3000;
    for (int n = 0; n < calls && !win_current_failures; n++) {
        const char *name = qv_export_list[(next() >> 8) % cmd_count].name;
        const int t = (int)((next() >> 8) % diff_screens);
        qv_screen_rec &r0 = side[0].s[t].rec;
        if ((next() >> 8) % 3 == 0) {
            reshape(r0, side[0].s[t]);
            r0.pos_x = word(r0);
            r0.pos_y = word(r0);
        }
        int32_t w[4] = {word(r0), word(r0), word(r0), word(r0)};
        if (!strcmp(name, "qv_dialog"))
            w[1] = 2 + (int32_t)((next() >> 8) % 5); /* modes that show nothing */
        if (!strcmp(name, "qv_dialog_setprm"))
            w[1] = as_word(texts[(next() >> 8) % 4]);
        /* The other side's record says the same, with pointers, device
         * context and the handles its DLL made of its own. */
        qv_screen_rec &r1 = side[1].s[t].rec;
        const qv_screen_rec own = r1;
        r1 = r0;
        r1.bits = r0.bits ? side[1].s[t].bits : nullptr;
        r1.pal_table = r0.pal_table ? (uint8_t *)side[1].s[t].table : nullptr;
        r1.mem_dc = own.mem_dc;
        r1.pal_handle = own.pal_handle;
        r1.pal_prev = own.pal_prev;
        r1.brush = own.brush;
        int32_t got[2];
        for (int k = 0; k < 2; k++) {
            int32_t v[4] = {w[0], w[1], w[2], w[3]};
            if (takes_screen(name))
                v[0] = as_word(&side[k].s[t].rec);
            if (!strcmp(name, "qv_grtn8"))
                v[3] = (w[3] & 7) ? as_word(side[k].pal_out) : 0;
            got[k] = call(side[k].dll, name, v[0], v[1], v[2], v[3]);
        }
        std::string why;
        if (got[0] != got[1] || !same(side[0], side[1], why)) {
            char m[300];
            snprintf(m, sizeof m, "call %d: %s(%d, %d, %d, %d) on screen %d (%d x %d, pal_mode %d%s): release %d, checked %d%s%s",
                     n, name, w[0], w[1], w[2], w[3], t, r0.width, r0.height, r0.pal_mode, r0.bits ? "" : ", no pixels",
                     got[0], got[1], why.empty() ? "" : "; they differ in ", why.c_str());
            win_fail(__FILE__, __LINE__, m);
        }
    }
    /* What the calls left in each DLL: every slot drawn onto a fresh screen,
     * every lock, and the buttons' hits over a grid. */
    for (int k = 0; k < 2 && !win_current_failures; k++)
        call(side[k].dll, "qv_gmode8", -1, 0, 0, 0);
    for (int slot = 0; slot < 256 && !win_current_failures; slot++) {
        int32_t got[2];
        uint8_t drawn[2][64 * 64];
        for (int k = 0; k < 2; k++) {
            dib_screen probe;
            CHECK(dib_screen_make(&probe, 64, 64));
            got[k] = call(side[k].dll, "qv_grtn8", as_word(&probe.rec), slot, 0, 0);
            memcpy(drawn[k], probe.bits, sizeof drawn[k]);
            dib_screen_free(&probe);
        }
        if (got[0] != got[1] || memcmp(drawn[0], drawn[1], sizeof drawn[0]) != 0) {
            char m[120];
            snprintf(m, sizeof m, "slot %d draws differently: release %d, checked %d", slot, got[0], got[1]);
            win_fail(__FILE__, __LINE__, m);
        }
    }
    for (int i = 0; i < 256; i++)
        CHECK_EQ(call(side[1].dll, "qv_getpallock", i, 0, 0, 0), call(side[0].dll, "qv_getpallock", i, 0, 0, 0));
    for (int y = -2; y < 80; y += 3)
        for (int x = -2; x < 80; x += 3)
            CHECK_EQ(call(side[1].dll, "qv_btnchk", 0, x, y, 0), call(side[0].dll, "qv_btnchk", 0, x, y, 0));
    for (diff_side &d : side) {
        unload(&d.dll);
        for (dib_screen &s : d.s)
            dib_screen_free(&s);
    }
}
