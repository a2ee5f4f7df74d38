/* harness.cpp: registration, checks and the main of the Windows suite. */
#include "harness.h"

#include <string.h>

#include "export_list.h"

// Collects tests in a fixed table while static initialisers run, then main loads the DLL and runs
// those of the chosen group one after another. Checks and skips reach main through two variables
// that it clears before each test. Commands go through an assembly helper that reports how the
// call left the stack and registers.
extern "C" int call_stdcall4(void *fn, int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t *status);

namespace {
struct win_test {
    char group[64];
    const char *name;
    win_test_fn fn;
};
// Static storage is zeroed before any initialiser runs, so tests can register from other source
// files in whatever order those are initialised.
win_test tests[512];
int test_count;
HMODULE dll;
const char *dll_path;
} // namespace

int win_current_failures;
static const char *current_skip;

void win_skip(const char *why) { current_skip = why; }

int register_win_test(const char *file, const char *name, win_test_fn fn)
{
    if (test_count == (int)(sizeof tests / sizeof tests[0]))
        return 0;
    win_test &t = tests[test_count++];
    const char *base = file;
    for (const char *p = file; *p; p++)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    if (strncmp(base, "test_", 5) == 0)
        base += 5;
    // For tests/win/test_draw.cpp, base is now "draw.cpp" and n is 4, which gives the group
    // "draw".
    size_t n = strcspn(base, ".");
    if (n >= sizeof t.group)
        n = sizeof t.group - 1;
    memcpy(t.group, base, n);
    t.group[n] = 0;
    t.name = name;
    t.fn = fn;
    return 1;
}

void win_fail(const char *file, int line, const char *what)
{
    win_current_failures++;
    printf("    %s:%d: %s\n", file, line, what);
    fflush(stdout);
}

HMODULE qv_dll(void) { return dll; }
const char *qv_dll_path(void) { return dll_path; }

int32_t cmd(const char *name, int32_t w1, int32_t w2, int32_t w3, int32_t w4)
{
    unsigned ordinal = 0;
    for (const auto &e : qv_export_list)
        if (strcmp(e.name, name) == 0)
            ordinal = e.ordinal;
    char decorated[64];
    snprintf(decorated, sizeof decorated, "_%s@16", name);
    FARPROC by_name = GetProcAddress(dll, decorated);
    FARPROC by_ordinal = ordinal ? GetProcAddress(dll, MAKEINTRESOURCEA(ordinal)) : nullptr;
    // A name absent from the export list keeps ordinal 0, so by_ordinal is null and the command
    // fails here without being called.
    if (!by_name || by_name != by_ordinal) {
        char m[160];
        snprintf(m, sizeof m, "%s: by name %p, by ordinal %u %p", decorated, (void *)by_name, ordinal,
                 (void *)by_ordinal);
        win_fail(__FILE__, __LINE__, m);
        return 0x7FFFFFFF;
    }
    // Starts nonzero, so a status the helper never wrote counts as a broken call.
    int32_t status = -1;
    int32_t r = call_stdcall4((void *)by_name, w1, w2, w3, w4, &status);
    if (status != 0) {
        char m[160];
        // The low 16 bits are a signed byte count and the high 16 a register mask: 0x00010010
        // reads as 16 bytes too few, registers 0x1.
        snprintf(m, sizeof m, "%s broke the calling form: stack moved by %d bytes too few, registers 0x%x", name,
                 (int)(int16_t)(status & 0xFFFF), (unsigned)status >> 16);
        win_fail(__FILE__, __LINE__, m);
    }
    return r;
}

command_fn command_in(HMODULE m, const char *name)
{
    char decorated[64];
    snprintf(decorated, sizeof decorated, "_%s@16", name);
    return (command_fn)(void *)GetProcAddress(m, decorated);
}

void faulty_dll_path(char *path, size_t room)
{
    const DWORD n = GetEnvironmentVariableA("QV_PIX8_FAULTY", path, (DWORD)room);
    // When the value does not fit, Windows returns the size it needs, so n >= room also falls
    // through to the neighbouring file.
    if (n > 0 && n < room)
        return;
    snprintf(path, room, "%s", dll_path);
    char *slash = strrchr(path, '/'), *backslash = strrchr(path, '\\');
    // The later separator wins, since a path may mix both kinds; with neither, the file name
    // replaces the whole path.
    char *cut = slash > backslash ? slash : backslash;
    snprintf(cut ? cut + 1 : path, room - (cut ? cut + 1 - path : 0), "qv_pix8_faulty.dll");
}

SIZE_T committed_bytes(void)
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION mbi;
    for (const char *p = 0; VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi;) {
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE)
            total += mbi.RegionSize;
        const char *next = (const char *)mbi.BaseAddress + mbi.RegionSize;
        // Stops the walk if the next address wraps round at the top of the address space.
        if (next <= p)
            break;
        p = next;
    }
    return total;
}

void pump_messages(DWORD ms)
{
    DWORD end = GetTickCount() + ms;
    do {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        // The signed difference stays right when the tick count wraps: with end 0x10 and now
        // 0xFFFFFFF8 it is 24, so the loop goes on.
        Sleep(1);
    } while ((LONG)(end - GetTickCount()) > 0);
}

int main(int argc, char **argv)
{
    // Unbuffered, so that lines already printed survive a test that crashes the process.
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2) {
        printf("usage: win_suite DLL [GROUP]\n");
        return 2;
    }
    dll_path = argv[1];
    const char *group = argc > 2 ? argv[2] : nullptr;
    dll = LoadLibraryA(dll_path);
    if (!dll) {
        printf("cannot load %s (error %lu)\n", dll_path, GetLastError());
        return 2;
    }
    int passed = 0, failed = 0, skipped = 0;
    for (int i = 0; i < test_count; i++) {
        if (group && strcmp(group, tests[i].group) != 0)
            continue;
        win_current_failures = 0;
        current_skip = nullptr;
        tests[i].fn();
        // A failure outweighs a skip: a test that did both is reported as failed.
        if (current_skip && !win_current_failures) {
            printf("skip %s.%s: %s\n", tests[i].group, tests[i].name, current_skip);
            skipped++;
            continue;
        }
        printf("%s %s.%s\n", win_current_failures ? "FAIL" : "ok  ", tests[i].group, tests[i].name);
        (win_current_failures ? failed : passed)++;
    }
    printf("%s: %d passed, %d failed, %d skipped\n", group ? group : "all", passed, failed, skipped);
    // A run in which nothing passed is a failure too, so a misspelt group name cannot look like
    // success.
    return (failed || passed == 0) ? 1 : 0;
}
