/* dllmain.cpp: the DLL entry point. */
#ifndef _WIN32
#error "dllmain.cpp is the Win32 entry point"
#endif

#include <windows.h>

#include "startup.h"
#ifdef QV_CHECKED
#include "../exports/checked.h"
#endif

/* Process attach builds the module state. A start-up block that cannot be
 * made refuses the load: the host's LoadLibrary fails instead of a later
 * command running on a missing block. Process detach with a null reserved
 * word is a FreeLibrary by a host that goes on running: every block is
 * given back. With a non-null one the process is ending, and nothing is
 * freed, as Windows advises (other threads are gone, and the process's
 * memory goes with it). The checked DLL writes its profile in both cases. */
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!module_attach())
            return FALSE;
#ifdef QV_CHECKED
        checked_attach();
#endif
        return TRUE;
    }
    if (reason == DLL_PROCESS_DETACH) {
#ifdef QV_CHECKED
        checked_detach();
#endif
        if (!reserved)
            module_detach();
    }
    return TRUE;
}
