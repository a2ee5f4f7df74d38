/* dllmain_checked.cpp: the entry point of the checked DLL. */
#ifndef _WIN32
#error "dllmain_checked.cpp is the Win32 entry point"
#endif

#include <windows.h>

#include "startup.h"
#include "../checked/checked.h"

/* Start-up as in the release DLL, a load it refuses refused here too; then
 * the checked layer's settings and log. Process detach writes the profile. */
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!module_attach())
            return FALSE;
        checked_attach();
        return TRUE;
    }
    if (reason == DLL_PROCESS_DETACH)
        checked_detach();
    return TRUE;
}
