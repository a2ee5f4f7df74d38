/* startup.cpp: start-up on process attach, in a fixed order. */
#include "startup.h"

#include "cpu.h"
#include "heap.h"
#include "state.h"
#include "../slots/trig.h"

void init_dialog_buffers(void)
{
    dlg_dir = static_cast<char *>(heap_zalloc(dlg_dir_size));
    dlg_title = static_cast<char *>(heap_zalloc(dlg_title_size));
    dlg_filter = static_cast<char *>(heap_zalloc(dlg_filter_size));
}

void init_module_state(void)
{
    build_trig_tables();
    blend_pct = 0;
    drop_count = 0;
    drop_capacity = drop_base_size;
    drop_offsets = static_cast<int32_t *>(heap_zalloc(drop_base_size * sizeof(int32_t)));
    // Left unzeroed, since drop_count is 0 and the update reads only entries below it.
    drop_values = static_cast<uint8_t *>(heap_alloc(drop_base_size));
    pal_lock = static_cast<uint8_t *>(heap_zalloc(256));
}

bool module_attach(void)
{
    cpu_select(cpu_detect());
    init_dialog_buffers();
    init_module_state();
    // The allocation results are tested once here, so the init routines above may leave null
    // pointers behind; one failure releases whatever was made and refuses the attach.
    if (dlg_dir && dlg_title && dlg_filter && sin_table && cos_table && drop_offsets && drop_values && pal_lock)
        return true;
    module_release();
    return false;
}

// Taking the pointer by reference lets it be nulled after the free, so a repeated release passes
// null to free, which does nothing.
template <typename T> static void release(T *&block)
{
    heap_free(block);
    block = nullptr;
}

void module_release(void)
{
    release(dlg_dir);
    release(dlg_title);
    release(dlg_filter);
    release(sin_table);
    release(cos_table);
    release(drop_offsets);
    release(drop_values);
    release(pal_lock);
}

void module_detach(void)
{
    // Both blocks are freed before the record is cleared, since the clearing assignment would lose
    // their addresses.
    for (slot_rec &slot : slot_table) {
        release(slot.pixels);
        release(slot.pal);
        slot = slot_rec{};
    }
    module_release();
}
