/* startup.h: building the module state when the library is loaded. */
#ifndef QV_DLL_STARTUP_H
#define QV_DLL_STARTUP_H

void init_dialog_buffers(void);
void init_module_state(void);

/* module_attach: start-up for process attach. False when a start-up block
 * could not be made; the blocks that were made are released again, and the
 * entry point then refuses the load, so no command ever runs without them. */
bool module_attach(void);

/* module_release: frees the start-up blocks and forgets them. */
void module_release(void);

/* module_detach: gives back every block the module holds, the slots'
 * buffers and the start-up blocks (the blur queue as grown), for a host
 * that unloads the library and goes on running. */
void module_detach(void);

#endif
