/* plat_win32_checked.cpp: the boundary routines only the checked DLL calls.
 * They live apart so that the release DLL links none of them and imports
 * nothing for them. */
#ifndef _WIN32
#error "plat_win32_checked.cpp is the Win32 side of the platform boundary; native builds link a fake"
#endif

#include "plat.h"

#include <windows.h>

// Wraps the system calls behind the checked build's diagnostics: memory and window queries,
// logging, timing and the recorder's files. The routines that open something turn a failed handle
// into 0, the one value a caller has to test before passing it on to the write and close routines,
// which do not check it. No state is kept here between calls.
int32_t plat_query_memory(uint32_t address, plat_region *out)
{
    MEMORY_BASIC_INFORMATION m;
    // On failure out is left unwritten, so its fields count only after a 1.
    if (VirtualQuery(reinterpret_cast<const void *>(static_cast<uintptr_t>(address)), &m, sizeof m) != sizeof m)
        return 0;
    // The queried address rounded down to its page: with 4096-byte pages, 0x00401234 gives
    // 0x00401000, and size counts from there.
    out->base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m.BaseAddress));
    out->size = static_cast<uint32_t>(m.RegionSize);
    out->state = m.State;
    out->protect = m.Protect;
    return 1;
}

int32_t plat_is_window(plat_handle window)
{
    return IsWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(window))) ? 1 : 0;
}

uint32_t plat_get_env(const char *name, char *out, uint32_t size) { return GetEnvironmentVariableA(name, out, size); }

void plat_debug_out(const char *text) { OutputDebugStringA(text); }

plat_handle plat_log_open(const char *path)
{
    // Append access without general write access puts every write at the file's current end, so
    // several writers do not overwrite each other.
    HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // INVALID_HANDLE_VALUE is -1, not null, and would pass a test for nonzero.
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    return static_cast<plat_handle>(reinterpret_cast<uintptr_t>(f));
}

void plat_log_write(plat_handle file, const char *text, uint32_t length)
{
    DWORD written = 0;
    // WriteFile requires the count pointer when no OVERLAPPED is given; a failed write goes
    // unreported.
    WriteFile(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(file)), text, length, &written, nullptr);
}

void plat_log_close(plat_handle file) { CloseHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(file))); }

plat_handle plat_log_console(int32_t which)
{
    HANDLE h;
    if (which == 0) {
        h = GetStdHandle(STD_ERROR_HANDLE);
    } else {
        h = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        // Opening fails while the process has no console; once attached to the parent's, the
        // second try can succeed.
        if (h == INVALID_HANDLE_VALUE && AttachConsole(ATTACH_PARENT_PROCESS))
            h = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    }
    // GetStdHandle gives null when there is no standard error and INVALID_HANDLE_VALUE on failure.
    if (h == INVALID_HANDLE_VALUE || h == nullptr)
        return 0;
    return static_cast<plat_handle>(reinterpret_cast<uintptr_t>(h));
}

void plat_debug_break(void) { DebugBreak(); }

uint64_t plat_ticks(void)
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<uint64_t>(t.QuadPart);
}

uint64_t plat_tick_rate(void)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    // Ticks per second: at 10,000,000, a difference of 5,000 ticks is half a millisecond.
    return static_cast<uint64_t>(f.QuadPart);
}

int32_t plat_make_dir(const char *path)
{
    if (CreateDirectoryA(path, nullptr))
        return 1;
    // Creation also fails when the name exists, so the attributes decide: a folder gives 1, a
    // plain file 0.
    const DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

plat_handle plat_file_create(const char *path)
{
    HANDLE f = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    return static_cast<plat_handle>(reinterpret_cast<uintptr_t>(f));
}

int32_t plat_file_write(plat_handle file, const void *data, uint32_t length)
{
    DWORD written = 0;
    const BOOL ok = WriteFile(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(file)), data, length, &written, nullptr);
    // A short write counts as failure even when WriteFile reports success.
    return ok && written == length ? 1 : 0;
}

void plat_file_close(plat_handle file) { CloseHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(file))); }
