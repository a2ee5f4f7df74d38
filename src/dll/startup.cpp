/* startup.cpp: start-up on process attach, in a fixed order. */
#include "startup.h"

#include "cpu_select.h"
#include "../base/heap.h"
#include "../palette/blur.h"
#include "../palette/lock.h"
#include "../slots/slots.h"
#include "../slots/trig.h"
#include "../window/dialog.h"

void init_dialog_buffers(void)
{
    dlg_state.dir = static_cast<char *>(heap_zalloc(dlg_dir_size));
    dlg_state.title = static_cast<char *>(heap_zalloc(dlg_title_size));
    dlg_state.filter = static_cast<char *>(heap_zalloc(dlg_filter_size));
}

void init_module_state(void)
{
    build_trig_tables();
    pal_state.blend_pct = 0;
    drop_state.count = 0;
    drop_state.capacity = drop_base_size;
    drop_state.offsets = static_cast<int32_t *>(heap_zalloc(drop_base_size * sizeof(int32_t)));
    drop_state.values = static_cast<uint8_t *>(heap_alloc(drop_base_size));
    pal_state.lock = static_cast<uint8_t *>(heap_zalloc(256));
}

bool module_attach(void)
{
    cpu_select(cpu_detect());
    init_dialog_buffers();
    init_module_state();
    if (dlg_state.dir && dlg_state.title && dlg_state.filter && rot_state.sin_table && rot_state.cos_table && drop_state.offsets && drop_state.values && pal_state.lock)
        return true;
    module_release();
    return false;
}

template <typename T> static void release(T *&block)
{
    heap_free(block);
    block = nullptr;
}

void module_release(void)
{
    release(dlg_state.dir);
    release(dlg_state.title);
    release(dlg_state.filter);
    release(rot_state.sin_table);
    release(rot_state.cos_table);
    release(drop_state.offsets);
    release(drop_state.values);
    release(pal_state.lock);
}
