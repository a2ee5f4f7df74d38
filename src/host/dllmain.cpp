/* dllmain.cpp: the DLL entry point. */
#ifndef _WIN32
#error "dllmain.cpp is the Win32 entry point"
#endif

#include <windows.h>

#include "startup.h"
#ifdef QV_CHECKED
#include "../exports/checked.h"
#endif

/* Only process attach does work, and in the checked DLL process detach,
 * which writes the profile. A start-up block that cannot be made refuses
 * the load: the host's LoadLibrary fails instead of a later command running
 * on a missing block. */
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!module_attach())
            return FALSE;
#ifdef QV_CHECKED
        checked_attach();
#endif
        return TRUE;
    }
#ifdef QV_CHECKED
    if (reason == DLL_PROCESS_DETACH)
        checked_detach();
#endif
    return TRUE;
}
