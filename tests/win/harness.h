/* harness.h: the Windows test host's small test frame.
 *
 * The host loads the DLL by path, the way a real host does, and calls every
 * command through its export, resolved both by name and by ordinal, with an
 * assembly helper that checks the stdcall form on every call. A test
 * belongs to the group named by its file: test_draw.cpp is group "draw". */
#ifndef QV_TESTS_WIN_HARNESS_H
#define QV_TESTS_WIN_HARNESS_H

#include <stdint.h>
#include <stdio.h>

#include <windows.h>

typedef void (*win_test_fn)(void);
int register_win_test(const char *file, const char *name, win_test_fn fn);

#define WIN_TEST(name)                                                             \
    static void name(void);                                                        \
    static const int name##_registered = register_win_test(__FILE__, #name, name); \
    static void name(void)

/* Failures of the running test; checks print file, line, expected and got. */
void win_fail(const char *file, int line, const char *what);
extern int win_current_failures;

#define CHECK(cond)                              \
    do {                                         \
        if (!(cond))                             \
            win_fail(__FILE__, __LINE__, #cond); \
    } while (0)

#define CHECK_EQ(got, want)                                                                                            \
    do {                                                                                                               \
        long long g_ = (long long)(got), w_ = (long long)(want);                                                       \
        if (g_ != w_) {                                                                                                \
            char m_[256];                                                                                              \
            snprintf(m_, sizeof m_, "%s: got %lld (0x%llx), expected %lld (0x%llx)", #got, g_, (unsigned long long)g_, \
                     w_, (unsigned long long)w_);                                                                      \
            win_fail(__FILE__, __LINE__, m_);                                                                          \
        }                                                                                                              \
    } while (0)

/* win_skip: the running test does not apply to the DLL under test; it is
 * reported as skipped, neither passed nor failed. */
void win_skip(const char *why);

/* The loaded DLL. */
HMODULE qv_dll(void);
const char *qv_dll_path(void);

/* cmd: calls the command by its exported name and by its ordinal (they must
 * resolve to the same address) through the stdcall checker, and fails the
 * test when the call did not remove its 16 bytes or clobbered a callee-saved
 * register. Returns the command's result. */
int32_t cmd(const char *name, int32_t w1, int32_t w2, int32_t w3, int32_t w4);

/* command_fn: a command as a host calls it; command_in: the one exported
 * by module m under name (0 when it is not there), for tests that load a
 * DLL of their own or call without the stdcall checker. */
typedef int32_t(__stdcall *command_fn)(int32_t, int32_t, int32_t, int32_t);
command_fn command_in(HMODULE m, const char *name);

/* faulty_dll_path: the test build of the DLL, whose allocator fails on
 * demand: the file QV_PIX8_FAULTY names, or the one beside the DLL under
 * test (the unpacked package has none beside it). */
void faulty_dll_path(char *path, size_t room);

/* committed_bytes: the process's committed private memory, summed over its
 * address space; Wine leaves the private-usage counter of the process
 * memory query at 0, while its view of the address space is exact. */
SIZE_T committed_bytes(void);

/* as_word: a pointer as the 32-bit word a host passes. */
static inline int32_t as_word(const void *p) { return (int32_t)(uintptr_t)p; }

/* Window message pump, for tests that need Wine to deliver messages. */
void pump_messages(DWORD ms);

#endif
