/* fault_control.cpp: the control of the failing allocator in the test
 * build of the DLL (qv_pix8_faulty.dll), which the Windows suite loads to
 * watch the library run out of memory. Not part of the shipped DLL. */
#include <stdlib.h>

#include <windows.h>

#include "base/heap.h"

/* countdown_at_load: QV_PIX8_FAIL_AT = n makes allocation n (0 the first)
 * fail. A DLL's static initialisers run in its runtime's start-up, before
 * DllMain, so the countdown is in place for the first start-up block. The
 * process environment is read, not the C runtime's copy of it, so that a
 * host's SetEnvironmentVariableA just before LoadLibrary counts. */
static int countdown_at_load(void)
{
    char value[32];
    const DWORD n = GetEnvironmentVariableA("QV_PIX8_FAIL_AT", value, sizeof value);
    if (n > 0 && n < sizeof value)
        heap_fail_countdown = atoi(value);
    return heap_fail_countdown;
}

[[maybe_unused]] static const int countdown_set_at_load = countdown_at_load();

/* qv_fault_countdown: allocations left to succeed before one fails (-1:
 * none fails) becomes n; returns the count it replaces, which is -1 once
 * the failing allocation has been asked for. */
extern "C" int qv_fault_countdown(int n)
{
    const int was = heap_fail_countdown;
    heap_fail_countdown = n;
    return was;
}

/* qv_fault_persist: nonzero makes every allocation after the failing one
 * fail too (memory that stays exhausted), zero ends that. */
extern "C" void qv_fault_persist(int on) { heap_fail_persists = on != 0; }

/* qv_fault_live_blocks: the library's blocks held now. */
extern "C" int qv_fault_live_blocks(void) { return (int)heap_live_blocks; }

/* At unload the library's blocks still held, as QV_PIX8_LIVE_AT_UNLOAD in
 * the process environment, for the host to read once the DLL is gone. The
 * runtime runs a DLL's static destructors at process detach after DllMain
 * has returned, so this sees what the entry point left. */
namespace {
struct live_at_unload {
    ~live_at_unload()
    {
        char text[32];
        wsprintfA(text, "%d", (int)heap_live_blocks);
        SetEnvironmentVariableA("QV_PIX8_LIVE_AT_UNLOAD", text);
    }
};
live_at_unload reporter;
} // namespace
