/* main.cpp: qv_play [--dll PATH] [--out DIR] SCRIPT
 *
 * Checks the whole script first and calls nothing when a line is bad.
 * Exit status: 0 done, 1 usage or a file that cannot be read, 2 a bad
 * script, 3 an instruction that could not be carried out, 4 a library that
 * cannot be loaded. The library defaults to qv_pix8.dll beside the
 * program, pictures to the current folder. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "run.h"
#include "script.h"

static script the_script;

static const char help[] =
    "usage: qv_play [--dll PATH] [--out DIR] SCRIPT\n"
    "Runs a script of calls against qv_pix8.dll (beside this program unless\n"
    "--dll names another); pictures go to DIR (default: the current folder).\n"
    "One line each, '#' starts a comment:\n"
    "  screen W H [grey|xterm [FILL]]   a new screen, every pixel FILL\n"
    "  pos X Y                          the current drawing position\n"
    "  set FIELD VALUE                  pal_mode window_id redraw view_x view_y fore_color\n"
    "  text STRING                      the rest of the line into @buffer\n"
    "  NAME W1 W2 W3 W4                 a command; prints its result\n"
    "  dump | bytes                     the pixels, top row first | in memory order\n"
    "  png FILE [SCALE]                 the screen magnified (default 8)\n"
    "A word is decimal, 0x hex, negative, or @screen (the screen's record),\n"
    "@palette (768 bytes), @buffer (260 bytes). The whole script is checked\n"
    "first; a bad line is reported with its number and nothing is called.\n";

static char *read_file(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return nullptr;
    size_t size = 0, cap = 4096;
    char *text = (char *)malloc(cap);
    size_t n;
    while (text && (n = fread(text + size, 1, cap - size - 1, f)) > 0) {
        size += n;
        if (cap - size < 2) {
            char *more = (char *)realloc(text, cap * 2);
            if (!more) {
                free(text);
                text = nullptr;
                break;
            }
            text = more;
            cap *= 2;
        }
    }
    fclose(f);
    if (text)
        text[size] = 0;
    return text;
}

static void default_dll(char *path, size_t size)
{
    DWORD n = GetModuleFileNameA(nullptr, path, (DWORD)size);
    while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/')
        n--;
    snprintf(path + n, size - n, "qv_pix8.dll");
}

int main(int argc, char **argv)
{
    char dll[MAX_PATH];
    default_dll(dll, sizeof dll);
    const char *out_dir = ".";
    const char *path = nullptr;
    bool usage = false;
    for (int i = 1; i < argc && !usage; i++) {
        if (strcmp(argv[i], "--help") == 0) {
            fputs(help, stdout);
            return 0;
        }
        if (strcmp(argv[i], "--dll") == 0 && i + 1 < argc)
            snprintf(dll, sizeof dll, "%s", argv[++i]);
        else if (strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out_dir = argv[++i];
        else if (!path && argv[i][0] != '-')
            path = argv[i];
        else
            usage = true; /* an unknown option, or a second script */
    }
    if (usage || !path) {
        fprintf(stderr, "usage: qv_play [--dll PATH] [--out DIR] SCRIPT\n");
        return 1;
    }
    char *text = read_file(path);
    if (!text) {
        fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    parse_script(&the_script, text);
    free(text);
    if (the_script.errors > 0) {
        fprintf(stderr, "%s: %d bad line%s, nothing run\n", path, the_script.errors, the_script.errors > 1 ? "s" : "");
        return 2;
    }
    if (!load_commands(dll))
        return 4;
    return run_script(&the_script, out_dir);
}
