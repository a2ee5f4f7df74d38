/* checked.h: the exported commands of the checked DLL. Each one tests what
 * the host handed in, then runs the release command or refuses the call;
 * the checked DLL's export list binds the commands' names to these. */
#ifndef QV_CHECKED_CHECKED_H
#define QV_CHECKED_CHECKED_H

#include "../base/abi.h"
#include "../exports/command_table.h"

#define QV_CHECKED_COMMAND(name) extern "C" int32_t QV_CALL name(qv_word w1, qv_word w2, qv_word w3, qv_word w4)

/* checked_attach: reads the settings and opens the log; on process attach,
 * after start-up. checked_detach: the profile, when tracing, and the log
 * closed; on process detach. */
void checked_attach(void);
void checked_detach(void);

#define QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused) QV_CHECKED_COMMAND(checked_##stem);
#include "qv_commands.inc"
#undef QV_COMMAND_ROW

#endif
