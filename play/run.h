/* run.h: running a checked script against the library. */
#ifndef QV_PLAY_RUN_H
#define QV_PLAY_RUN_H

#include "script.h"

/* load_commands: loads the DLL and finds its 28 commands by their exported
 * names; false (reported) when one is missing. */
bool load_commands(const char *dll_path);

struct run_options {
    const char *out_dir;  /* pictures */
    const char *base_dir; /* capture and changes files */
    bool quiet;           /* no line per call: a replay prints only what differs, notes and the end */
};
void run_setup(const run_options *o);

/* run_op: one instruction. 0 to go on; 3 after reporting an instruction
 * that could not be carried out (a screen, a capture or a picture that
 * cannot be made or read); 5 after reporting a call whose result or screen
 * differs from the recording. */
int run_op(const op *o);

/* run_script: every instruction in order, each call's result on stdout;
 * pictures go to out_dir. 0, 3 or 5 as run_op. A call that faults ends
 * the program (fault.h). */
int run_script(const script *s, const char *out_dir);

/* run_end: unloads the checked DLL's log after showing its last lines. */
void run_end(void);

/* run_calls: the calls run so far. */
uint32_t run_calls(void);

#endif
