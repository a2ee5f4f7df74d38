/* commands.h: the exported commands, each four 32-bit words in and one
 * signed 32-bit result out, stdcall, one for each row of the command table. */
#ifndef QV_EXPORTS_COMMANDS_H
#define QV_EXPORTS_COMMANDS_H

#include "command_table.h"
#include "../base/abi.h"

#define QV_COMMAND_DECL(name) extern "C" int32_t QV_CALL name(qv_word w1, qv_word w2, qv_word w3, qv_word w4)

#define QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused) QV_COMMAND_DECL(name);
#include "qv_commands.inc"
#undef QV_COMMAND_ROW

#endif
