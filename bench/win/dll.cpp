/* dll.cpp: the DLL loaded by path, its commands by decorated name, and the
 * small screen and lock helpers of the workloads. */
#include <stdio.h>

#include <windows.h>

#include "host.h"

// Connects the host to the DLL: load_qv fills qv with the command pointers, so it must return true
// before locks_set or any other call through qv. host_locks is the host's own record of the lock
// values, which locks_set writes alongside its pallock call.
qv_api qv;
uint8_t host_locks[256];

bool load_qv(const char *path)
{
    HMODULE dll = LoadLibraryA(path);
    if (!dll) {
        fprintf(stderr, "cannot load %s (error %lu)\n", path, GetLastError());
        return false;
    }
    struct entry {
        qv_cmd *slot;
        // The suffix @16 is the stdcall count of argument bytes: four 32-bit arguments, as in the
        // pallock call below.
        const char *name;
    } const table[] = {
        {&qv.circle8, "_qv_circle8@16"},     {&qv.clrdgr, "_qv_clrdgr@16"},     {&qv.cpset8, "_qv_cpset8@16"},
        {&qv.drop8_updat, "_qv_drop8_updat@16"}, {&qv.fill8, "_qv_fill8@16"},   {&qv.gdecode8, "_qv_gdecode8@16"},
        {&qv.gencode8, "_qv_gencode8@16"},   {&qv.gfree8, "_qv_gfree8@16"},     {&qv.gkeep8, "_qv_gkeep8@16"},
        {&qv.gmode8, "_qv_gmode8@16"},       {&qv.grot8, "_qv_grot8@16"},       {&qv.grtn8, "_qv_grtn8@16"},
        {&qv.line8, "_qv_line8@16"},         {&qv.pallock, "_qv_pallock@16"},   {&qv.pdrop8, "_qv_pdrop8@16"},
        {&qv.pget8, "_qv_pget8@16"},         {&qv.pset8, "_qv_pset8@16"},       {&qv.rotset8, "_qv_rotset8@16"},
        {&qv.seek_resid, "_qv_seek_resid@16"}, {&qv.soquare8, "_qv_soquare8@16"},
    };
    for (const entry &e : table) {
        *e.slot = reinterpret_cast<qv_cmd>(reinterpret_cast<void *>(GetProcAddress(dll, e.name)));
        // One missing export fails the whole load, though earlier slots are already filled.
        if (!*e.slot) {
            fprintf(stderr, "%s: no export %s\n", path, e.name);
            return false;
        }
    }
    return true;
}

int64_t lit(host_screen &s)
{
    int64_t n = 0;
    // Each nonzero pixel adds 1, so anything drawn in index 0 goes uncounted.
    for (uint8_t p : s.pixels)
        n += p != 0;
    return n;
}

void locks_set(int i, uint8_t value)
{
    qv.pallock(i, value, 0, 0);
    host_locks[i] = value;
}
