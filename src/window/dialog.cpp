/* dialog.cpp: the file dialogs. The host sets the start directory, the title
 * and the filter list one string at a time; a dialog uses up the filter and
 * keeps the other two.
 *
 * The three strings are start-up blocks. A load whose start-up could not
 * make them is refused, so these commands never run without them and do not
 * test for them. */
#include "dialog.h"

#include <string.h>

#include "../plat/plat.h"
#include "../base/result.h"

enum {
    file_size = 260,
    file_title_size = 64,
    ofn_filemustexist = 0x1000,
    ofn_overwriteprompt = 0x2,
};

dlg_vars dlg_state;

/* copy_bounded: copies text with its NUL into a buffer of size bytes. A text
 * that does not fit is cut so that it and its NUL fill the buffer exactly;
 * nothing is written behind the NUL, and the text is not read past what is
 * copied. */
static void copy_bounded(char *dst, int32_t size, const char *text)
{
    int32_t n = 0;
    while (n < size - 1 && text[n] != 0) {
        dst[n] = text[n];
        n++;
    }
    dst[n] = 0;
}

/* dialog_setprm: 0 sets the directory, 1 the title, 2 the filter list; any
 * other type leaves the text unread. */
int32_t dialog_setprm(int32_t which, const char *text)
{
    switch (which) {
    case 0: copy_bounded(dlg_state.dlg_dir, dlg_dir_size, text); break;
    case 1: copy_bounded(dlg_state.dlg_title, dlg_title_size, text); break;
    case 2: copy_bounded(dlg_state.dlg_filter, dlg_filter_size, text); break;
    default: break;
    }
    return 0;
}

/* filter_to_list: turns every "|" of the whole filter buffer into a NUL, so
 * the host's text becomes the platform's list of NUL-terminated strings.
 * The list ends at the first empty string; the second-last byte is cleared
 * too, so that the list always ends inside the buffer, even when a text runs
 * right up to its last byte. */
static void filter_to_list(void)
{
    for (int32_t i = 0; i < dlg_filter_size; i++)
        if (dlg_state.dlg_filter[i] == '|')
            dlg_state.dlg_filter[i] = 0;
    dlg_state.dlg_filter[dlg_filter_size - 2] = 0;
}

/* dialog: mode 0 shows the Open dialog, mode 1 the Save dialog; reports 1
 * when the user confirmed a file name, 0 on cancel or failure. The dialog's
 * file-name buffer goes to the host whatever the outcome. Other modes show
 * nothing and touch nothing. */
int32_t dialog(int32_t mode, char *path_out)
{
    if (mode != 0 && mode != 1)
        return 0;
    char file[file_size];
    char file_title[file_title_size];
    memset(file, 0, sizeof file);
    memset(file_title, 0, sizeof file_title);
    filter_to_list();

    plat_ofn ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.struct_size = sizeof ofn;
    ofn.filter = dlg_state.dlg_filter;
    ofn.file = file;
    ofn.max_file = file_size;
    ofn.file_title = file_title;
    ofn.max_file_title = file_title_size;
    ofn.initial_dir = dlg_state.dlg_dir;
    ofn.title = dlg_state.dlg_title;
    ofn.flags = mode == 0 ? ofn_filemustexist : ofn_overwriteprompt;
    const int32_t chosen = mode == 0 ? plat_get_open_file_name(&ofn) : plat_get_save_file_name(&ofn);

    memcpy(path_out, file, file_size);
    memset(dlg_state.dlg_filter, 0, dlg_filter_size);
    return report(chosen != 0 ? QV_DIALOG_CONFIRMED : QV_DIALOG_CANCELLED);
}
