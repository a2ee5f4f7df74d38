/* check_rules.h: what the checked DLL tests in each command's words before
 * the command runs, and the result it gives a call it refuses. */
#ifndef QV_EXPORTS_CHECK_RULES_H
#define QV_EXPORTS_CHECK_RULES_H

#include <stdint.h>

#include "check_log.h"
#include "../host/abi.h"

/* The commands in the order of their ordinals. */
enum command_id {
    cmd_btncfg, cmd_btnchk, cmd_circle8, cmd_clrdgr, cmd_cpset8, cmd_dialog, cmd_dialog_setprm,
    cmd_drop8_updat, cmd_fill8, cmd_gdecode8, cmd_gencode8, cmd_getpallock, cmd_gfree8, cmd_gkeep8,
    cmd_gmode8, cmd_grot8, cmd_grtn8, cmd_invbtn, cmd_line8, cmd_pallock, cmd_pdrop8, cmd_pget8,
    cmd_pset8, cmd_rotset8, cmd_seek_resid, cmd_show_win, cmd_soquare8, cmd_tscreen,
    cmd_count
};

struct check_call {
    command_id cmd;
    qv_word w[4];
};

const char *command_name(command_id cmd);

/* put_call: "qv_grtn8(0x0019FA10, 3, 0, 0x00000000)": words that carry an
 * address in hex, the others as signed numbers. */
void put_call(log_text &t, const check_call &c);

/* check_words: logs a line for each thing found wrong. True when the call
 * may run (nothing wrong, or only something suspicious); false when it is
 * refused, with the refused call's result in *refusal. */
bool check_words(const check_call &c, int32_t *refusal);

/* check_forget: back to a fresh load: no rotation set up yet. */
void check_forget(void);

#endif
