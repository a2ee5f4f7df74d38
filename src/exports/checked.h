/* checked.h: the exported commands of the checked DLL. Each one tests what
 * the host handed in, then runs the release command or refuses the call;
 * the checked DLL's export list binds the commands' names to these. */
#ifndef QV_EXPORTS_CHECKED_H
#define QV_EXPORTS_CHECKED_H

#include "../host/abi.h"

#define QV_CHECKED_COMMAND(name) extern "C" int32_t QV_CALL name(qv_word w1, qv_word w2, qv_word w3, qv_word w4)

/* checked_attach: reads the settings and opens the log; on process attach,
 * after start-up. checked_detach: the profile, when tracing, and the log
 * closed; on process detach. */
void checked_attach(void);
void checked_detach(void);

QV_CHECKED_COMMAND(checked_btncfg);
QV_CHECKED_COMMAND(checked_btnchk);
QV_CHECKED_COMMAND(checked_circle8);
QV_CHECKED_COMMAND(checked_clrdgr);
QV_CHECKED_COMMAND(checked_cpset8);
QV_CHECKED_COMMAND(checked_dialog);
QV_CHECKED_COMMAND(checked_dialog_setprm);
QV_CHECKED_COMMAND(checked_drop8_updat);
QV_CHECKED_COMMAND(checked_fill8);
QV_CHECKED_COMMAND(checked_gdecode8);
QV_CHECKED_COMMAND(checked_gencode8);
QV_CHECKED_COMMAND(checked_getpallock);
QV_CHECKED_COMMAND(checked_gfree8);
QV_CHECKED_COMMAND(checked_gkeep8);
QV_CHECKED_COMMAND(checked_gmode8);
QV_CHECKED_COMMAND(checked_grot8);
QV_CHECKED_COMMAND(checked_grtn8);
QV_CHECKED_COMMAND(checked_invbtn);
QV_CHECKED_COMMAND(checked_line8);
QV_CHECKED_COMMAND(checked_pallock);
QV_CHECKED_COMMAND(checked_pdrop8);
QV_CHECKED_COMMAND(checked_pget8);
QV_CHECKED_COMMAND(checked_pset8);
QV_CHECKED_COMMAND(checked_rotset8);
QV_CHECKED_COMMAND(checked_seek_resid);
QV_CHECKED_COMMAND(checked_show_win);
QV_CHECKED_COMMAND(checked_soquare8);
QV_CHECKED_COMMAND(checked_tscreen);

#endif
