/* checked.cpp: the checked DLL's exported wrappers. Each passes its words to
 * the checks and then to the release wrapper of the same command, so every
 * call that is not refused runs exactly the code the release DLL runs. */
#include "checked.h"

#include "check_log.h"
#include "check_rules.h"
#include "check_trace.h"
#include "commands.h"
#include "../host/plat.h"

// Puts one shared path, checked_call, in front of the release commands. Each exported wrapper
// hands it a command id, the matching release function and the four words unchanged; the words are
// checked, and the call is then either refused or run. While tracing is on, both outcomes are also
// recorded, with ticks for those that ran. Attach resets the check and trace state that these
// calls build on, and detach writes out the profile. All the release functions share this one
// signature, which lets a single pointer type serve every command.
typedef int32_t(QV_CALL *command_fn)(qv_word, qv_word, qv_word, qv_word);

void checked_attach(void)
{
    // Both resets come before the log opens, so the first checked call starts with no rotation set
    // up and an empty trace.
    check_forget();
    trace_reset();
    log_open();
}

void checked_detach(void)
{
    // The profile goes out while the log is still open, so this must stay ahead of log_close.
    if (log_tracing())
        trace_profile();
    log_close();
}

/* checked_call: the checks, then the command unless refused. Only the
 * command itself is timed, so the profile shows what the release DLL would
 * spend. */
static int32_t checked_call(command_id cmd, command_fn run, qv_word w1, qv_word w2, qv_word w3, qv_word w4)
{
    const check_call c = {cmd, {w1, w2, w3, w4}};
    int32_t result = 0;
    // False means refused: the release function is never entered and the host gets the value
    // check_words left in result. A call that is merely suspicious is logged there and still runs.
    if (!check_words(c, &result)) {
        // A refused call is traced with the refused flag set and 0 ticks, since no command ran.
        if (log_tracing())
            trace_call(c, result, true, 0);
        return result;
    }
    // Without tracing the clock is not read at all.
    if (!log_tracing())
        return run(w1, w2, w3, w4);
    const uint64_t start = plat_ticks();
    result = run(w1, w2, w3, w4);
    // Taken before trace_call, so the cost of tracing stays out of the figure: a start of 1000 and
    // an end of 1250 give 250 ticks.
    const uint64_t ticks = plat_ticks() - start;
    trace_call(c, result, false, ticks);
    return result;
}

// In each wrapper the id and the function must name the same command. The compiler cannot catch a
// mismatch, which would check the words by one command's rules and run another.
QV_CHECKED_COMMAND(checked_btncfg) { return checked_call(cmd_btncfg, qv_btncfg, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_btnchk) { return checked_call(cmd_btnchk, qv_btnchk, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_circle8) { return checked_call(cmd_circle8, qv_circle8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_clrdgr) { return checked_call(cmd_clrdgr, qv_clrdgr, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_cpset8) { return checked_call(cmd_cpset8, qv_cpset8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_dialog) { return checked_call(cmd_dialog, qv_dialog, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_dialog_setprm) { return checked_call(cmd_dialog_setprm, qv_dialog_setprm, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_drop8_updat) { return checked_call(cmd_drop8_updat, qv_drop8_updat, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_fill8) { return checked_call(cmd_fill8, qv_fill8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_gdecode8) { return checked_call(cmd_gdecode8, qv_gdecode8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_gencode8) { return checked_call(cmd_gencode8, qv_gencode8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_getpallock) { return checked_call(cmd_getpallock, qv_getpallock, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_gfree8) { return checked_call(cmd_gfree8, qv_gfree8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_gkeep8) { return checked_call(cmd_gkeep8, qv_gkeep8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_gmode8) { return checked_call(cmd_gmode8, qv_gmode8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_grot8) { return checked_call(cmd_grot8, qv_grot8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_grtn8) { return checked_call(cmd_grtn8, qv_grtn8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_invbtn) { return checked_call(cmd_invbtn, qv_invbtn, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_line8) { return checked_call(cmd_line8, qv_line8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_pallock) { return checked_call(cmd_pallock, qv_pallock, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_pdrop8) { return checked_call(cmd_pdrop8, qv_pdrop8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_pget8) { return checked_call(cmd_pget8, qv_pget8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_pset8) { return checked_call(cmd_pset8, qv_pset8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_rotset8) { return checked_call(cmd_rotset8, qv_rotset8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_seek_resid) { return checked_call(cmd_seek_resid, qv_seek_resid, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_show_win) { return checked_call(cmd_show_win, qv_show_win, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_soquare8) { return checked_call(cmd_soquare8, qv_soquare8, w1, w2, w3, w4); }
QV_CHECKED_COMMAND(checked_tscreen) { return checked_call(cmd_tscreen, qv_tscreen, w1, w2, w3, w4); }
