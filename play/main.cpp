/* main.cpp: qv_play [--dll PATH] [--out DIR] SCRIPT
 *
 * Checks the whole script first and calls nothing when a line is bad.
 * Exit status: 0 done, 1 usage or a file that cannot be read, 2 a bad
 * script, 3 an instruction that could not be carried out, 4 a library that
 * cannot be loaded, 6 a call that faulted. The library defaults to
 * qv_pix8.dll beside the program, pictures to the current folder. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "encoding.h"
#include "export_list.h"
#include "fault.h"
#include "replay.h"
#include "run.h"
#include "script.h"
#include "steps_page.h"

// Turns the command line into one run: a recorded folder is handed whole to replay_folder, while a
// script file is read, decoded, parsed and only then executed. The raw bytes from read_file become
// text in decode_script, parse_script fills the_script from that text, and run_script carries it
// out. Parsing ends before load_commands is reached, so a script with a bad line never causes the
// library to be loaded. A failure before the run ends main at once with its exit status.
static script the_script;

static const char help[] =
    "usage: qv_play [--dll PATH] [--out DIR] SCRIPT\n"
    "Runs a script of calls against qv_pix8.dll (beside this program unless\n"
    "--dll names another); pictures go to DIR (default: the current folder).\n"
    "One line each, '#' starts a comment:\n"
    "  screen W H [grey|xterm [FILL]]   a new screen, W and H 1 to 1024,\n"
    "                                   every pixel FILL (0 to 255)\n"
    "  pos X Y                          the current drawing position\n"
    "  set FIELD VALUE                  pal_mode window_id redraw view_x view_y fore_color\n"
    "  text STRING                      the rest of the line into @buffer (259 at most)\n"
    "  NAME W1 W2 W3 W4                 a command; prints its result\n"
    "  dump | bytes                     the pixels, top row first | in memory order\n"
    "  png FILE [SCALE]                 the screen magnified (1 to 32, default 8)\n"
    "A word is decimal, 0x hex, negative (-2147483648 to 0xFFFFFFFF), or\n"
    "@screen (the screen's record), @palette (768 bytes), @buffer (260 bytes).\n"
    "The script is UTF-8 (a byte-order mark is skipped) or UTF-16 with its\n"
    "byte-order mark. The whole script is checked first; a bad line is\n"
    "reported with its number and nothing is called. A call that faults is\n"
    "reported as 'line N: NAME faulted at ADDRESS' and ends the run.\n"
    "Exit status: 0 done, 1 usage or a script that cannot be read, 2 a bad\n"
    "script, 3 an instruction that could not be carried out, 4 a DLL that\n"
    "cannot be loaded, 6 a call that faulted.\n"
    "RECORDING, a folder the checked DLL recorded into (QV_PIX8_RECORD), is\n"
    "replayed call by call and stops at the first result or screen that\n"
    "differs (exit status 5). --steps OUT writes OUT/index.html, a picture\n"
    "after each call that changed a screen (about --steps-max N, default 100).\n"
    "The commands:";

static const char usage_line[] = "usage: qv_play [--dll PATH] [--out DIR] SCRIPT\n";

// The names are taken from qv_export_list, the same table load_commands looks up in the DLL, so a
// command added there shows up in the help by itself.
static void print_help()
{
    fputs(help, stdout);
    const int count = sizeof qv_export_list / sizeof qv_export_list[0];
    // Five names to a line: i = 0, 5, 10 ... start a new indented line, the others follow after a
    // space.
    for (int i = 0; i < count; i++)
        printf("%s%s", i % 5 == 0 ? "\n  " : " ", qv_export_list[i].name);
    printf("\n");
}

/* read_file: the whole file, its length in *size. */
static uint8_t *read_file(const char *path, size_t *size_out)
{
    // Binary mode, because text mode on Windows would change line ends and stop at a 0x1A byte,
    // which would spoil UTF-16.
    FILE *f = fopen(path, "rb");
    if (!f)
        return nullptr;
    size_t size = 0, cap = 4096;
    uint8_t *text = (uint8_t *)malloc(cap);
    size_t n;
    // A file of 5000 bytes fills the first 4096, grows the buffer to 8192, reads the other 904 and
    // stops when fread gives 0. The buffer gets no ending zero, so the caller must go by the size.
    while (text && (n = fread(text + size, 1, cap - size, f)) > 0) {
        size += n;
        // Growing as soon as the buffer is full keeps cap - size above 0; a request for 0 bytes
        // would return 0 and look like the end of the file.
        if (size == cap) {
            // The new pointer is kept apart because a failed realloc leaves the old block
            // allocated, and it still has to be freed.
            uint8_t *more = (uint8_t *)realloc(text, cap * 2);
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
    *size_out = size;
    // The caller frees the buffer. Null means that the file could not be opened or that memory ran
    // out.
    return text;
}

static void default_dll(char *path, size_t size)
{
    DWORD n = GetModuleFileNameA(nullptr, path, (DWORD)size);
    // Cuts the program's own name off its path: C:\t\qv_play.exe leaves n = 5, so the DLL name is
    // written right after C:\t\. With no separator n falls to 0 and the bare DLL name is left to
    // the loader's search.
    while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/')
        n--;
    snprintf(path + n, size - n, "qv_pix8.dll");
}

int main(int argc, char **argv)
{
    char dll[MAX_PATH];
    // Filled in before the options are read, so that --dll simply overwrites it.
    default_dll(dll, sizeof dll);
    const char *out_dir = ".";
    const char *path = nullptr, *steps = nullptr;
    int steps_max = 100;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (strcmp(a, "--help") == 0) {
            print_help();
            return 0;
        }
        const bool takes_value = strcmp(a, "--dll") == 0 || strcmp(a, "--out") == 0 || strcmp(a, "--steps") == 0 ||
                                 strcmp(a, "--steps-max") == 0;
        // An option that needs a value but stands last skips this block and gets the "needs a
        // value" message below.
        if (takes_value && i + 1 < argc) {
            if (strcmp(a, "--dll") == 0)
                snprintf(dll, sizeof dll, "%s", argv[++i]);
            else if (strcmp(a, "--out") == 0)
                out_dir = argv[++i];
            else if (strcmp(a, "--steps") == 0)
                steps = argv[++i];
            else if ((steps_max = atoi(argv[++i])) < 2) {
                // atoi gives 0 for a word that is no number, so "abc" is refused here along with
                // 0, 1 and negative numbers.
                fprintf(stderr, "--steps-max takes a number of 2 or more\n");
                return 1;
            }
            continue;
        }
        // Every branch that prints a message falls through to the usage line and status 1; only
        // the first plain argument continues the loop. A lone "-" counts as a path, since its
        // second character is the ending zero.
        if (takes_value)
            fprintf(stderr, "%s needs a value\n", a);
        else if (a[0] == '-' && a[1] != 0)
            fprintf(stderr, "unknown option %s (the options are --dll PATH, --out DIR, --help)\n", a);
        else if (path)
            fprintf(stderr, "one script at a time: %s, then %s\n", path, a);
        else {
            path = a;
            continue;
        }
        fputs(usage_line, stderr);
        return 1;
    }
    if (!path) {
        fputs(usage_line, stderr);
        return 1;
    }
    // Must come before read_file, which expects a file. replay_folder does its own checking,
    // loading and fault set-up, so nothing below runs for a recording.
    if (is_recording(path))
        return replay_folder(path, dll, out_dir, steps, steps_max);
    size_t size = 0;
    uint8_t *bytes = read_file(path, &size);
    if (!bytes) {
        fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    char problem[160];
    char *text = decode_script(bytes, size, problem, sizeof problem);
    // The text is still used after this, so decode_script has to return a buffer of its own.
    free(bytes);
    if (!text) {
        fprintf(stderr, "cannot read %s: %s\n", path, problem);
        return 1;
    }
    parse_script(&the_script, text);
    // The script is run after its text is gone, so the_script must hold copies of what it needs
    // and no pointers into the text.
    free(text);
    if (the_script.errors > 0) {
        fprintf(stderr, "%s: %d bad line%s, nothing run\n", path, the_script.errors, the_script.errors > 1 ? "s" : "");
        return 2;
    }
    if (!load_commands(dll))
        return 4;
    fault_guard();
    if (steps && !steps_begin(steps, steps_max)) {
        fprintf(stderr, "cannot make the folder %s\n", steps);
        return 3;
    }
    const int status = run_script(&the_script, out_dir);
    // A page that cannot be written is only reported: the exit status stays that of the run.
    if (!steps_finish(path))
        fprintf(stderr, "cannot write %s/index.html\n", steps);
    return status;
}
