/* dialog.h: the Open and Save file dialogs and their three strings. */
#ifndef QV_WINDOW_DIALOG_H
#define QV_WINDOW_DIALOG_H

#include <stdint.h>

int32_t dialog_setprm(int32_t which, const char *text);
int32_t dialog(int32_t mode, char *path_out);

#endif
