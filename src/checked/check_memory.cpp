/* check_memory.cpp: walking the page runs of a range with VirtualQuery. */
#include "check_memory.h"

#include "../base/low_word.h"
#include "../plat/plat.h"

// Both checks walk an address range one page run at a time: plat_query_memory describes the run at
// the current address, run_fault judges its state and protection, and the walk jumps to the run's
// end. The first unusable run ends the walk with a reason and the address reached. A null reason
// means the range passed. The text check also looks at the bytes, but only in a run that run_fault
// has accepted.
enum {
    mem_commit = 0x1000,
    mem_reserve = 0x2000,
    page_noaccess = 0x01,
    page_readonly = 0x02,
    page_readwrite = 0x04,
    page_writecopy = 0x08,
    page_execute_read = 0x20,
    page_execute_readwrite = 0x40,
    page_execute_writecopy = 0x80,
    page_guard = 0x100,
    /* caching modifiers that say nothing about access */
    page_modifiers = 0x200 | 0x400,
};

/* A range of more runs than this is taken as it stands after them: a valid
 * host range never needs that many, and the check must stay bounded. */
enum { max_runs = 4096 };

static const char *run_fault(const plat_region &r, mem_access access)
{
    if (r.state == mem_reserve)
        return "is reserved but not committed";
    if (r.state != mem_commit)
        return "is not mapped";
    // Tested before the flag is masked off below: a guard page of protection 0x104 would otherwise
    // pass as plain read-write 0x04.
    if (r.protect & page_guard)
        return "is a guard page";
    const uint32_t p = r.protect & ~static_cast<uint32_t>(page_guard | page_modifiers);
    if (p == page_noaccess || p == 0)
        return "is not accessible";
    // Copy-on-write pages count as writable, since a write to one succeeds on a private copy.
    const bool writable =
        p == page_readwrite || p == page_writecopy || p == page_execute_readwrite || p == page_execute_writecopy;
    const bool readable = writable || p == page_readonly || p == page_execute_read;
    if (access == mem_write && !writable)
        return readable ? "is read-only" : "is not writable";
    if (!readable)
        return "is not readable";
    return nullptr;
}

mem_fault mem_check(uint32_t address, uint32_t size, mem_access access)
{
    if (size == 0)
        return mem_fault{nullptr, 0};
    if (low_word(address))
        return mem_fault{"lies in the first 64 KiB, where nothing is mapped", address};
    // Written with size - 1 so that nothing wraps: at 0xFFFFFFF0 a size of 16 passes (15 > 15 is
    // false) and 17 fails.
    if (size - 1 > 0xFFFFFFFFu - address)
        return mem_fault{"runs past the end of the address space", address};
    // 64 bits, because a range may end exactly at 0x100000000.
    const uint64_t end = static_cast<uint64_t>(address) + size;
    uint64_t at = address;
    for (int n = 0; n < max_runs && at < end; n++) {
        plat_region r;
        if (!plat_query_memory(static_cast<uint32_t>(at), &r))
            return mem_fault{"is not mapped", static_cast<uint32_t>(at)};
        if (const char *what = run_fault(r, access))
            return mem_fault{what, static_cast<uint32_t>(at)};
        const uint64_t next = static_cast<uint64_t>(r.base) + r.size;
        // A run that does not move the walk forward would repeat the same query, so it counts as
        // unmapped.
        if (next <= at)
            return mem_fault{"is not mapped", static_cast<uint32_t>(at)};
        at = next;
    }
    return mem_fault{nullptr, 0};
}

mem_fault mem_check_text(uint32_t address, uint32_t room)
{
    if (low_word(address))
        return mem_fault{"lies in the first 64 KiB, where nothing is mapped", address};
    // No byte is read for a room of 0 or 1; this also keeps room - 1 from wrapping below.
    if (room < 2)
        return mem_fault{nullptr, 0};
    uint64_t end = static_cast<uint64_t>(address) + room - 1;
    // Cut rather than refused, since the NUL may come before the top of the address space.
    if (end > 0x100000000ull)
        end = 0x100000000ull;
    uint64_t at = address;
    for (int n = 0; n < max_runs && at < end; n++) {
        plat_region r;
        if (!plat_query_memory(static_cast<uint32_t>(at), &r))
            return mem_fault{"is not mapped", static_cast<uint32_t>(at)};
        if (const char *what = run_fault(r, mem_read))
            return mem_fault{what, static_cast<uint32_t>(at)};
        uint64_t next = static_cast<uint64_t>(r.base) + r.size;
        if (next <= at)
            return mem_fault{"is not mapped", static_cast<uint32_t>(at)};
        // Bytes past the room are not read, even when the run goes on.
        if (next > end)
            next = end;
        /* This run is readable, so its bytes may be looked at. */
        for (; at < next; at++)
            if (*reinterpret_cast<const char *>(static_cast<uintptr_t>(at)) == 0)
                return mem_fault{nullptr, 0};
    }
    return mem_fault{nullptr, 0};
}
