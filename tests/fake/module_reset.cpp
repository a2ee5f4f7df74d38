/* module_reset.cpp: a fresh load's module state, without reloading. */
#include "module_reset.h"

#include "checked/checked.h"
#include "base/heap.h"
#include "dll/startup.h"
#include "palette/blur.h"
#include "palette/lock.h"
#include "slots/slots.h"
#include "window/buttons.h"
#include "window/dialog.h"
#include "plat_fake.h"

/* Each group's module state as the library image holds it. The states are
 * constant-initialised, so these copies, made by dynamic initialisation
 * before main, see them before any command can have run; restoring from
 * them rather than from values written here keeps a wrong start value in
 * the library from being hidden by the reset. */
namespace {
const btn_vars btn_image = btn_state;
const dlg_vars dlg_image = dlg_state;
const pal_vars pal_image = pal_state;
const drop_vars drop_image = drop_state;
const slot_vars slot_image = slot_state;
const rot_vars rot_image = rot_state;
} // namespace

bool reset_module_state()
{
#ifdef QV_FAULT_INJECTION
    heap_fail_countdown = -1;
    heap_fail_persists = false;
#endif
    module_detach();
    btn_state = btn_image;
    dlg_state = dlg_image;
    pal_state = pal_image;
    drop_state = drop_image;
    slot_state = slot_image;
    rot_state = rot_image;
    checked_detach();
    fake_reset();
    if (!module_attach())
        return false;
    /* The checked layer as a fresh load leaves it: the emptied fake has no
     * settings, so nothing is logged or traced. */
    checked_attach();
    return true;
}
