/* dllmain.cpp: the entry point of the release DLL. */
#ifndef _WIN32
#error "dllmain.cpp is the Win32 entry point"
#endif

#include <windows.h>

#include "startup.h"

/* Process attach builds the module state. A start-up block that cannot be
 * made refuses the load: the host's LoadLibrary fails instead of a later
 * command running on a missing block. Process detach with a null reserved
 * word is a FreeLibrary by a host that goes on running: every block is
 * given back. With a non-null one the process is ending, and nothing is
 * freed, as Windows advises (other threads are gone, and the process's
 * memory goes with it). */
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH)
        return module_attach() ? TRUE : FALSE;
    if (reason == DLL_PROCESS_DETACH && !reserved)
        module_detach();
    return TRUE;
}
