/* check_call.h: one call as the checked layer sees it, the command table's
 * facts about it, and the call as its log lines begin. */
#ifndef QV_CHECKED_CHECK_CALL_H
#define QV_CHECKED_CHECK_CALL_H

#include <stdint.h>

#include "check_log.h"
#include "../base/abi.h"
#include "../exports/command_table.h"

struct check_call {
    command_id cmd;
    qv_word w[4];
    uint32_t caller; /* where the call returns to in the host */
};

const char *command_name(command_id cmd);

/* command_refusal: the value the command reports for a call it refuses. */
int32_t command_refusal(command_id cmd);

/* put_call: "qv_grtn8(0x0019FA10, 3, 0, 0x00000000)": words that carry an
 * address in hex, the others as signed numbers. */
void put_call(log_text &t, const check_call &c);

#endif
