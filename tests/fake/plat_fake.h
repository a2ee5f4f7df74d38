/* plat_fake.h: a recording stand-in for the Win32 side of the platform
 * boundary, for the native tests. Every call is logged with its arguments;
 * handles are made up, and palettes selected into a DC are tracked so that
 * SelectPalette answers with the palette it replaced. */
#ifndef QV_TESTS_PLAT_FAKE_H
#define QV_TESTS_PLAT_FAKE_H

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "plat/plat.h"

struct fake_call {
    std::string name;
    std::vector<uint32_t> args;
};

struct fake_platform {
    std::vector<fake_call> log;
    plat_handle next_handle = 0x1000;          /* handles made by create calls */
    plat_handle next_file = 0x70000000;         /* the recorder's files, numbered apart so that recording
                                                   leaves the handles the library gets as they were */
    plat_handle active_window = 0;             /* what GetActiveWindow answers */
    std::map<plat_handle, plat_handle> selected_palette; /* per DC */
    std::vector<std::vector<uint8_t>> created_palettes;  /* LOGPALETTE bytes, in order */
    std::vector<std::vector<uint8_t>> color_tables;      /* SetDIBColorTable entries, in order */
    std::vector<plat_rect> filled;                       /* FillRect rectangles, in order */
    std::function<int32_t(plat_ofn *)> dialog;           /* GetOpen/SaveFileNameA; 0 when unset */
    std::vector<plat_ofn> dialogs;                       /* each dialog's structure as handed over */
    std::vector<std::vector<std::string>> filter_lists;  /* each dialog's filter strings, up to the empty one */
    /* The checked build's calls */
    std::vector<plat_region> regions;           /* what VirtualQuery knows; anything else is free */
    bool all_mapped = false;                    /* every address outside regions committed read-write */
    std::vector<plat_handle> windows;           /* the handles IsWindow accepts */
    std::map<std::string, std::string> env;     /* the process environment */
    std::vector<std::string> debug_out;         /* OutputDebugStringA texts, in order */
    std::map<std::string, std::string> files;   /* log files by path: everything appended */
    std::map<plat_handle, std::string> open_files; /* open log handles and their paths */
    std::vector<std::string> dirs;              /* folders that exist */
    std::vector<std::string> unwritable;        /* paths where folders and files cannot be made */
    uint64_t write_room = UINT64_MAX;           /* bytes the disk takes before a write fails */
    uint64_t ticks = 0, tick_step = 5, tick_rate = 1000000; /* each reading advances by tick_step */
    plat_handle stderr_handle = 0xE770;         /* what the standard error is */
    int breaks = 0;                             /* DebugBreak calls */
};

extern fake_platform fake;

/* fake_reset: an empty log and fresh fake state. */
void fake_reset();

/* fake_map: a region of the fake address space over a real block of the
 * test, with the given state and protection. */
void fake_map(const void *base, uint32_t size, uint32_t protect, uint32_t state = 0x1000);

/* fake_names: the names of the logged calls, in order. */
std::vector<std::string> fake_names();

#endif
