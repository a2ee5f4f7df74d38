/* check_rules.h: what the checked DLL tests in each command's words before
 * the command runs, and the result it gives a call it refuses. */
#ifndef QV_CHECKED_CHECK_RULES_H
#define QV_CHECKED_CHECK_RULES_H

#include <stdint.h>

#include "check_call.h"

/* check_words: logs a line for each thing found wrong. True when the call
 * may run (nothing wrong, or only something suspicious); false when it is
 * refused, with the refused call's result in *refusal. */
bool check_words(const check_call &c, int32_t *refusal);

/* check_forget: back to a fresh load: no rotation set up yet. */
void check_forget(void);

#endif
