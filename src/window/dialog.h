/* dialog.h: the Open and Save file dialogs and their three strings. */
#ifndef QV_WINDOW_DIALOG_H
#define QV_WINDOW_DIALOG_H

#include <stdint.h>

/* The start directory, the title and the filter list: blocks of these sizes
 * made by start-up. */
enum { dlg_dir_size = 260, dlg_title_size = 512, dlg_filter_size = 32768 };
struct dlg_vars {
    char *dlg_dir, *dlg_title, *dlg_filter;
};
extern dlg_vars dlg_state;

int32_t dialog_setprm(int32_t which, const char *text);
int32_t dialog(int32_t mode, char *path_out);

#endif
