/* commands.h: the exported commands, each four 32-bit words in and one
 * signed 32-bit result out, stdcall. */
#ifndef QV_EXPORTS_COMMANDS_H
#define QV_EXPORTS_COMMANDS_H

#include "../host/abi.h"

#define QV_COMMAND(name) extern "C" int32_t QV_CALL name(qv_word w1, qv_word w2, qv_word w3, qv_word w4)

QV_COMMAND(qv_gdecode8);
QV_COMMAND(qv_gencode8);
QV_COMMAND(qv_gfree8);
QV_COMMAND(qv_gkeep8);
QV_COMMAND(qv_gmode8);
QV_COMMAND(qv_grot8);
QV_COMMAND(qv_grtn8);
QV_COMMAND(qv_pget8);
QV_COMMAND(qv_pset8);
QV_COMMAND(qv_rotset8);

#endif
