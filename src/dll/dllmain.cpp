/* dllmain.cpp: the entry point of the release DLL. */
#ifndef _WIN32
#error "dllmain.cpp is the Win32 entry point"
#endif

#include <windows.h>

#include "startup.h"

/* Only process attach does work. A start-up block that cannot be made
 * refuses the load: the host's LoadLibrary fails instead of a later command
 * running on a missing block. */
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        return module_attach() ? TRUE : FALSE;
    return TRUE;
}
