/* fault.cpp: the top-level exception filter.
 *
 * A frame handler of the system or of the DLL sees an exception before
 * this filter does, so a fault that code handles itself (a probe, a
 * debug-output exception) is never mistaken for a faulting call; a
 * vectored handler would see those first. The filter runs before any
 * unwinding, on the faulting thread, while the playground's own runtime
 * holds no lock (the DLL links a runtime of its own), so writing with
 * stdio is sound. The process ends by TerminateProcess: the DLL's state
 * may be broken, so its detach code is not run. */
#include "fault.h"

#include <windows.h>

#include <stdio.h>

static volatile int call_line;
static const char *volatile call_name;

static const char *exception_name(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return "integer overflow";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    default: return nullptr;
    }
}

/* where: " (qv_pix8.dll+0x1a2b)" when the address lies in a module, so that
 * it can be read back to a source line whatever base the DLL was given. */
static void where(const void *address, char *out, size_t size)
{
    out[0] = 0;
    HMODULE module;
    char path[MAX_PATH];
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCSTR)address, &module) ||
        GetModuleFileNameA(module, path, sizeof path) == 0)
        return;
    const char *base = path;
    for (const char *p = path; *p; p++)
        if (*p == '\\' || *p == '/')
            base = p + 1;
    snprintf(out, size, " (%s+0x%lx)", base, (unsigned long)((const char *)address - (const char *)module));
}

static LONG WINAPI on_unhandled(EXCEPTION_POINTERS *e)
{
    if (call_line == 0)
        return EXCEPTION_CONTINUE_SEARCH;
    const EXCEPTION_RECORD *r = e->ExceptionRecord;
    char module[MAX_PATH + 32], what[96];
    where(r->ExceptionAddress, module, sizeof module);
    const char *name = exception_name(r->ExceptionCode);
    if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2) {
        const ULONG_PTR kind = r->ExceptionInformation[0];
        snprintf(what, sizeof what, "%s %s 0x%08lx", name, kind == 0 ? "reading" : kind == 8 ? "executing" : "writing",
                 (unsigned long)r->ExceptionInformation[1]);
    } else if (name) {
        snprintf(what, sizeof what, "%s", name);
    } else {
        snprintf(what, sizeof what, "exception 0x%08lx", (unsigned long)r->ExceptionCode);
    }
    fflush(stdout);
    fprintf(stderr, "line %d: %s faulted at 0x%08lx%s: %s\n", call_line, call_name,
            (unsigned long)(ULONG_PTR)r->ExceptionAddress, module, what);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), exit_fault);
    return EXCEPTION_EXECUTE_HANDLER;
}

void fault_guard()
{
    SetUnhandledExceptionFilter(on_unhandled);
}

void fault_call_begins(int line, const char *name)
{
    call_name = name;
    call_line = line;
}

void fault_call_ends()
{
    call_line = 0;
}
