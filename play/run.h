/* run.h: running a checked script against the library. */
#ifndef QV_PLAY_RUN_H
#define QV_PLAY_RUN_H

#include "script.h"

/* load_commands: loads the DLL and finds its 28 commands by their exported
 * names; false (reported) when one is missing. */
bool load_commands(const char *dll_path);

/* run_script: every instruction in order, each call's result on stdout;
 * pictures go to out_dir. 0, or 3 after reporting an instruction that
 * could not be carried out (a screen or a picture that cannot be made).
 * A call that faults ends the program (fault.h). */
int run_script(const script *s, const char *out_dir);

#endif
