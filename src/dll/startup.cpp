/* startup.cpp: start-up on process attach, in a fixed order. */
#include "startup.h"

#include "cpu_select.h"
#include "../base/heap.h"
#include "../palette/blur.h"
#include "../palette/lock.h"
#include "../slots/slots.h"
#include "../slots/trig.h"
#include "../window/dialog.h"

// Start-up picks the processor path, then makes the module's blocks without testing each one, and
// tests them together at the end. One null block fails the whole load and gives back the others.
// Detach frees what the slots hold, then the same blocks.
void init_dialog_buffers(void)
{
    dlg_state.dlg_dir = static_cast<char *>(heap_zalloc(dlg_dir_size));
    dlg_state.dlg_title = static_cast<char *>(heap_zalloc(dlg_title_size));
    dlg_state.dlg_filter = static_cast<char *>(heap_zalloc(dlg_filter_size));
}

void init_module_state(void)
{
    build_trig_tables();
    pal_state.blend_pct = 0;
    drop_state.drop_count = 0;
    // The capacity counts entries, not bytes: each takes four bytes in drop_offsets and one in
    // drop_values.
    drop_state.drop_capacity = drop_base_size;
    drop_state.drop_offsets = static_cast<int32_t *>(heap_zalloc(drop_base_size * sizeof(int32_t)));
    drop_state.drop_values = static_cast<uint8_t *>(heap_alloc(drop_base_size));
    pal_state.pal_lock = static_cast<uint8_t *>(heap_zalloc(256));
}

bool module_attach(void)
{
#ifdef QV_PATH_SSE2
    cpu_select(cpu_sse2); /* the bench's build that times the floor */
#else
    cpu_select(cpu_detect());
#endif
    init_dialog_buffers();
    init_module_state();
    // The sine and cosine tables are tested here because build_trig_tables' outcome is not looked
    // at above.
    if (dlg_state.dlg_dir && dlg_state.dlg_title && dlg_state.dlg_filter && rot_state.sin_table &&
        rot_state.cos_table && drop_state.drop_offsets && drop_state.drop_values && pal_state.pal_lock)
        return true;
    module_release();
    return false;
}

template <typename T> static void release(T *&block)
{
    heap_free(block);
    // The pointer comes in by reference so it can be cleared, and a second release finds null
    // instead of a freed block.
    block = nullptr;
}

void module_release(void)
{
    release(dlg_state.dlg_dir);
    release(dlg_state.dlg_title);
    release(dlg_state.dlg_filter);
    release(rot_state.sin_table);
    release(rot_state.cos_table);
    release(drop_state.drop_offsets);
    release(drop_state.drop_values);
    release(pal_state.pal_lock);
}

void module_detach(void)
{
    for (slot_rec &slot : slot_state.slot_table) {
        release(slot.pixels);
        release(slot.pal);
        // This must follow the two releases, since it overwrites the whole record, its pointers
        // included.
        slot = slot_rec{};
    }
    module_release();
}
