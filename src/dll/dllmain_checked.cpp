/* dllmain_checked.cpp: the entry point of the checked DLL. */
#ifndef _WIN32
#error "dllmain_checked.cpp is the Win32 entry point"
#endif

#include <windows.h>

#include "startup.h"
#include "../checked/checked.h"

/* Start-up as in the release DLL, a load it refuses refused here too; then
 * the checked layer's settings and log. Process detach writes the profile,
 * then gives the blocks back as the release DLL does. */
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!module_attach())
            return FALSE;
        checked_attach();
        return TRUE;
    }
    if (reason == DLL_PROCESS_DETACH) {
        checked_detach();
        if (!reserved)
            module_detach();
    }
    return TRUE;
}
