/* checked.cpp: the checked DLL's exported wrappers. Each passes its words to
 * the checks and then to the release wrapper of the same command, so every
 * call that is not refused runs exactly the code the release DLL runs. */
#include "checked.h"

#include "check_log.h"
#include "check_recording.h"
#include "check_rules.h"
#include "check_trace.h"
#include "../exports/commands.h"
#include "../plat/plat.h"

typedef int32_t(QV_CALL *command_fn)(qv_word, qv_word, qv_word, qv_word);

void checked_attach(void)
{
    check_forget();
    trace_reset();
    log_open();
    record_open();
}

void checked_detach(void)
{
    if (log_tracing())
        trace_profile();
    record_close();
    log_close();
}

/* checked_call: the checks, then the command unless refused. Only the
 * command itself is timed, so the profile shows what the release DLL would
 * spend. A refused call stops in the debugger here when asked to, one
 * frame below the host's call. */
static int32_t checked_call(command_id cmd, command_fn run, void *caller, qv_word w1, qv_word w2, qv_word w3,
                            qv_word w4)
{
    const check_call c = {cmd, {w1, w2, w3, w4}, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(caller))};
    int32_t result = 0;
    log_call_begins();
    if (!check_words(c, &result)) {
        if (log_tracing())
            trace_call(c, result, true, 0);
        record_refused(c, result);
        if (log_break_wanted())
            plat_debug_break();
        return result;
    }
    record_begin(c);
    if (!log_tracing()) {
        result = run(w1, w2, w3, w4);
    } else {
        const uint64_t start = plat_ticks();
        result = run(w1, w2, w3, w4);
        const uint64_t ticks = plat_ticks() - start;
        trace_call(c, result, false, ticks);
    }
    record_end(c, result);
    return result;
}

/* The caller is taken here, in the export itself, whatever is inlined. */
#define QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused)                            \
    QV_CHECKED_COMMAND(checked_##stem)                                                                 \
    {                                                                                                  \
        return checked_call(cmd_##stem, name, __builtin_return_address(0), w1, w2, w3, w4);            \
    }
#include "qv_commands.inc"
#undef QV_COMMAND_ROW
