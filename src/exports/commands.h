/* commands.h: the exported commands, each four 32-bit words in and one
 * signed 32-bit result out, stdcall. */
#ifndef QV_EXPORTS_COMMANDS_H
#define QV_EXPORTS_COMMANDS_H

#include "../host/abi.h"

#define QV_COMMAND(name) extern "C" int32_t QV_CALL name(qv_word w1, qv_word w2, qv_word w3, qv_word w4)

QV_COMMAND(qv_btncfg);
QV_COMMAND(qv_btnchk);
QV_COMMAND(qv_circle8);
QV_COMMAND(qv_clrdgr);
QV_COMMAND(qv_cpset8);
QV_COMMAND(qv_dialog);
QV_COMMAND(qv_dialog_setprm);
QV_COMMAND(qv_drop8_updat);
QV_COMMAND(qv_fill8);
QV_COMMAND(qv_gdecode8);
QV_COMMAND(qv_gencode8);
QV_COMMAND(qv_getpallock);
QV_COMMAND(qv_gfree8);
QV_COMMAND(qv_gkeep8);
QV_COMMAND(qv_gmode8);
QV_COMMAND(qv_grot8);
QV_COMMAND(qv_grtn8);
QV_COMMAND(qv_invbtn);
QV_COMMAND(qv_line8);
QV_COMMAND(qv_pallock);
QV_COMMAND(qv_pdrop8);
QV_COMMAND(qv_pget8);
QV_COMMAND(qv_pset8);
QV_COMMAND(qv_rotset8);
QV_COMMAND(qv_seek_resid);
QV_COMMAND(qv_show_win);
QV_COMMAND(qv_soquare8);
QV_COMMAND(qv_tscreen);

#endif
